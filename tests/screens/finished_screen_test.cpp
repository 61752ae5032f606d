/*
 * Installs a small product once for each row of a table and checks the message and buttons of the
 * screen that ends the run. Each Wording changes the bundle through its settings before the bundle
 * is written, then says what must and must not be seen. Where another run is offered, it is made
 * before the program ends.
 */
#include "screens/finished_screen.h"

#include <gmock/gmock.h>

#include "screens/easy_screen.h"
#include "shell/settings.h"
#include "support/user_driver.h"

namespace {

using testing::HasSubstr;

struct Wording {
  const char* name;
  std::function<void(Bundle&)> settings;
  bool needsRestart;
  const char* message;
  // The test clicks the first of these to end the program, so the list must not be empty.
  std::vector<const char*> buttons;  // in the order of their items
  // Texts to look for, not whole titles: “More” rules out both “Install More” and “Remove More”.
  std::vector<const char*> hidden;
};

class FinishedScreen : public testing::TestWithParam<Wording> {};

// The installer's kind, the short wording and the restart wording each choose the message and the buttons.
TEST_P(FinishedScreen, WordsTheOutcomeAsTheSettingsSay) {
  const Wording& test = GetParam();
  Archive archive;
  archive.File("App/Tool", "tool");
  // The option on this second file is what makes the outcome ask for a restart.
  if (test.needsRestart) archive.File("driver", "new").Option(FileOption::kRestartItem);
  Bundle bundle = Bundle(archive).Wizard().Set(PrefBit::kQuitOthersWithoutAsking);
  test.settings(bundle);
  TestMachine machine;
  // Puts a recording command in place of the real one, so a restart can be counted.
  machine.AddCommand("systemctl");
  machine.Write(bundle);

  UserDriver user(machine);
  user.ClickItem(kEasyInstallButton);
  user.WaitFor(test.message);
  for (const char* title : test.buttons) EXPECT_TRUE(user.Sees(title)) << title;
  for (const char* title : test.hidden) EXPECT_FALSE(user.Sees(title)) << title;
  user.Screenshot(std::string("finished-") + test.name);

  // A button that offers more goes back for another run; the first one always quits.
  if (test.buttons.size() > 1 && std::string_view(test.buttons[1]).ends_with("More")) {
    user.Click(test.buttons[1]);
    EXPECT_EQ(user.Front(), gEasyDialog);
    user.ClickItem(kEasyInstallButton);
    user.WaitFor(test.message);
  }
  user.Click(test.buttons[0]);
  user.Finish();
  // Read after Finish, when the program has made its calls. The rows that need a restart have
  // Restart as their first button, and a row with two runs still expects one call.
  EXPECT_EQ(machine.CommandCalls("systemctl").size(), test.needsRestart ? 1 : 0);
}

const auto kRemover = [](Bundle& bundle) {
  bundle.With([](InstallType& type) { type.installKind = InstallKind::kOtherWording; });
};
const auto kShort = [](Bundle& bundle) { bundle.Set(VolumeFlag::kQuitOnlyWording); };
const auto kInsisting = [](Bundle& bundle) { bundle.Set(FlowFlag::kRestartWording); };

// The names become parts of the test names, so they must be unique and hold letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    , FinishedScreen,
    testing::Values(
        Wording{
            "Remover", kRemover, false, "removed successfully", {"Quit", "Remove More"}, {"Install More"}},
        Wording{"Short", kShort, false, "installed successfully", {"Quit"}, {"More"}},
        Wording{
            "ShortRestart", kShort, true, "before the changes take effect", {"Restart", "Quit"}, {"More"}},
        Wording{
            "Insisting", kInsisting, true, "must now be restarted", {"Restart", "Install More"}, {"Quit"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
