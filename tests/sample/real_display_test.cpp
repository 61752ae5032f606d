// The installer's own executable in a real window, driven from outside by the mouse and the keyboard.
#include "support/real_display.h"

#include <gmock/gmock.h>

#include "sample/sample_installer.h"

namespace {

// As resources/wizard.res lays the screens out.
constexpr int kScreenHeight = 470;
constexpr Rect kHeadingArea = {16, 170, 46, 640};
constexpr Rect kButtonsArea = {420, 0, 454, 660};
constexpr Rect kSheetArea = {0, 0, 270, 660};

class Person {
 public:
  explicit Person(RealDisplay& display) : display_(display) { display_.AwaitWindow(kScreenHeight); }

  void ClickDefaultButton() {
    const Point button = AwaitDefaultButton(kButtonsArea);
    const std::vector<uint32_t> heading = display_.PixelsIn(kHeadingArea);
    display_.Click({button.v + kButtonMiddle, button.h + kButtonReach});
    display_.Await("another heading, or a sheet", [&] { return display_.PixelsIn(kHeadingArea) != heading; });
  }

  // The button to the left of the default one.
  void ClickOtherButtonOfSheet() {
    const Point button = AwaitDefaultButton(kSheetArea);
    display_.Click({button.v + kButtonMiddle, button.h - kButtonReach});
    display_.Await("the sheet go", [&] { return FindDefaultButton(kSheetArea) != button; });
  }

  Point AwaitDefaultButton(const Rect& area) {
    std::optional<Point> button;
    display_.Await("a default button", [&] { return (button = FindDefaultButton(area)).has_value(); });
    return *button;
  }

  // Its top left corner. Nothing else is bright blue along a line above its title and along one below.
  std::optional<Point> FindDefaultButton(const Rect& area) const {
    const std::vector<uint32_t> pixels = display_.PixelsIn(area);
    const auto isBlueLine = [&](int v, int h) {
      return std::ranges::all_of(std::span(pixels).subspan(v * area.width() + h, kButtonReach), IsBrightBlue);
    };
    for (int v = 0; v + 2 * kButtonMiddle < area.height(); ++v) {
      for (int h = 0; h + kButtonReach < area.width(); ++h) {
        if (isBlueLine(v, h) && isBlueLine(v + 2 * kButtonMiddle, h))
          return Point{area.top + v, area.left + h};
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr int kButtonMiddle = 11;
  static constexpr int kButtonReach = 50;

  static bool IsBrightBlue(uint32_t pixel) { return int(pixel & 0xFF) - int(pixel >> 16) > 140; }

  RealDisplay& display_;
};

TEST(Sample, IsClickedFromTheSplashToTheFinishedScreen) {
  TestMachine machine;
  MakeSample(machine);
  RealDisplay display;
  RunningInstaller installer = machine.Start(TestMachine::kBundle, {.display = display.name()});
  Person person(display);

  person.ClickDefaultButton();  // the splash
  person.ClickDefaultButton();  // the ReadMe
  display.Await("a licence that waits to be read", [&] { return !person.FindDefaultButton(kButtonsArea); });
  display.Press("End");
  person.ClickDefaultButton();
  person.ClickOtherButtonOfSheet();  // Accept
  person.ClickDefaultButton();       // the destination
  person.ClickDefaultButton();       // Install
  person.ClickOtherButtonOfSheet();  // no shortcut
  person.ClickOtherButtonOfSheet();  // no registration
  person.AwaitDefaultButton(kButtonsArea);
  display.Press("Return");  // Quit

  const RunResult result = installer.Wait();
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_THAT(machine.List("opt/Marrowfen Almanac"),
              testing::IsSupersetOf({"almanac", "Notes.txt", "Tables/Herbs.txt", "Tables/Vegetables.txt"}));
  EXPECT_EQ(machine.Read("opt/Marrowfen Almanac/Units.txt"), "centimetres\n");
}

}  // namespace
