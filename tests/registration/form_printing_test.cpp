#include "registration/form_printing.h"

#include <gmock/gmock.h>

#include <sstream>

#include "common/messages.h"
#include "platform/core/text_encoding.h"
#include "registration/product.h"
#include "registration/registration.h"
#include "support/own_process.h"
#include "support/user_driver.h"

namespace {

using testing::HasSubstr;
using testing::Not;

const RegDestRec kBusinessReply = {.permitNumber =
                                       " 12 Orl\x8E"
                                       "ans",
                                   .zipCode = "01234-56789",
                                   .postalAddress = "Caf\x8E Tools\r1 Main Street"};

// The printed page, at four pixels to a point.
class Page {
 public:
  static constexpr int kScale = 4;

  explicit Page(const TestMachine& machine) {
    std::istringstream file(OutputOf(machine, "pdftoppm -gray -r 288 page.pdf"));
    std::string ignored;
    (file >> ignored >> width_ >> height_ >> ignored).get();
    pixels_.assign(std::istreambuf_iterator(file), {});
  }

  // The heights, in points, of the lowest long row of bars that stand three points apart.
  std::vector<int> Bars() const {
    constexpr size_t kFewestBars = 32;
    for (int y = height_ - 1; y > 0; --y) {
      for (int left = 0; left < width_; ++left) {
        std::vector<int> bars;
        for (int x = left; IsDark(x, y) && !IsDark(x + 2 * kScale, y); x += 3 * kScale) {
          int height = 0;
          while (IsDark(x + 1, y - height)) ++height;
          bars.push_back(height / kScale);
        }
        if (bars.size() >= kFewestBars) return bars;
      }
    }
    return {};
  }

  // How many pixels are dark between two heights, in points.
  int Ink(int top, int bottom) const {
    const std::string_view rows = std::string_view(pixels_).substr(top * kScale * width_);
    return std::ranges::count_if(rows.substr(0, (bottom - top) * kScale * width_), IsInk);
  }

 private:
  static bool IsInk(uint8_t gray) { return gray < 128; }
  bool IsDark(int x, int y) const { return x < width_ && y >= 0 && IsInk(pixels_[y * width_ + x]); }

  int width_ = 0, height_ = 0;
  std::string pixels_;
};

std::string DecodeBars(const std::vector<int>& bars) {
  constexpr int kWeights[] = {7, 4, 2, 1, 0};
  const auto isFull = [](int height) { return height > 5; };
  if (bars.size() % 5 != 2 || !isFull(bars.front()) || !isFull(bars.back())) return "no frame";
  std::string digits;
  for (size_t at = 1; at + 1 < bars.size(); at += 5) {
    int sum = 0;
    for (int i = 0; i < 5; ++i) sum += isFull(bars[at + i]) ? kWeights[i] : 0;
    digits += std::count_if(&bars[at], &bars[at + 5], isFull) == 2 ? char('0' + sum % 11) : '?';
  }
  return digits;
}

std::string Print(Product& product) {
  UserDriver user([] { DisplayInstallerRegistration(kFormID); });
  user.Type("Zoë");
  user.Click("Go");
  user.ChoosePath(product.Path("page.pdf"));
  user.Finish();
  return OutputOf(product, "pdftotext -layout page.pdf -");
}

TEST(FormPrinting, TheCardCarriesThePermitTheAddressAndTheBarCode) {
  TestMachine machine;
  machine.Write(
      Bundle(Archive().Form(1)).Wizard().Resources(NameFormResources(Behavior::kRegister, kBusinessReply)));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Send news");
  user.Type("Ada");
  for (const bool cancel : {true, false}) {
    user.Click("Go");
    user.Click("with a reply card");
    user.Click("Continue");
    cancel ? user.CancelChooser() : user.ChoosePath(machine.Path("page.pdf"));
  }
  user.Settle();

  const std::string text = OutputOf(machine, "pdftotext page.pdf -");
  for (const char* words : {"PERMIT NO. 12 ORLEANS", "CAFE TOOLS\n1 MAIN STREET"})
    EXPECT_THAT(text, HasSubstr(words));
  const Page page(machine);
  EXPECT_EQ(DecodeBars(page.Bars()), "01234567895");
  EXPECT_GT(page.Ink(0, 240), 2000) << "the form's picture, taken while its sheet is hidden";
}

TEST(FormPrinting, TheCheckDigitMayBeZero) {
  Product product(NameFormResources(Behavior::kPrintWithCard,
                                    {.permitNumber = "1", .zipCode = "12340", .postalAddress = "Maker"}));
  Print(product);
  EXPECT_EQ(DecodeBars(Page(product).Bars()), "123400");
}

TEST(FormPrinting, ACardWithoutAPermitHasOnlyTheAddress) {
  Product product(
      NameFormResources(Behavior::kPrintWithCard, {.zipCode = "12345", .postalAddress = "Maker"}));
  EXPECT_THAT(Print(product), testing::AllOf(HasSubstr("MAKER"), Not(HasSubstr("PERMIT"))));
  EXPECT_THAT(Page(product).Bars(), testing::IsEmpty());
}

TEST(FormPrinting, WithoutAnAddressTheZipCodeNamesAPicture) {
  Product product(NameFormResources(Behavior::kPrintWithCard, {.permitNumber = "1", .zipCode = "2600"}));
  EXPECT_THAT(Print(product), Not(HasSubstr("PERMIT")));
  EXPECT_GT(Page(product).Ink(250, 600), 2000);
}

class FormPrintingWithNoDisplay : public WithNoDisplay {};

TEST_F(FormPrintingWithNoDisplay, WhereNothingCanPrintTheUserIsTold) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  Product product;
  const FormContextRec form(nullptr, {});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrintRegistrationAsText(form));
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr(MacRomanToUTF8(GetMessage(msg::kCannotPrint))));
}

TEST(FormPrinting, APageThatDidNotComeOutLeavesTheFormUpForAnotherTry) {
  Product product(NameFormResources(Behavior::kPrintAsText, {}));
  UserDriver user([] { DisplayInstallerRegistration(kFormID); });
  user.Type("Zoë");
  user.Click("Go");
  user.ChoosePath(product.Path("no such folder/page.pdf"));
  EXPECT_THAT(user.Text(), Not(HasSubstr(MacRomanToUTF8(GetMessage(msg::kCannotPrint)))));
  user.Click("Go");
  user.ChoosePath(product.Path("page.pdf"));
  user.Finish();
  EXPECT_THAT(OutputOf(product, "pdftotext -layout page.pdf -"), HasSubstr("Name: Zoë"));
}

TEST(FormPrinting, TextIsALineForEachValueOnOnePage) {
  Form form = NameForm(Behavior::kPrintAsText);
  for (int i = 1; i <= 40; ++i) form.Field({0, 0, 10, 16}, "Extra", std::to_string(i)).Hidden();
  ResourceMap resources;
  form.AddTo(resources, kFormID);
  Product product(resources);

  const std::string text = Print(product);
  EXPECT_THAT(text, testing::ContainsRegex("Name: Zoë\\s+News: No\\s+Alone: No\\s+Use:\\s+Extra: 1\\s"));
  EXPECT_THAT(text, Not(HasSubstr("Extra: 40")));
  EXPECT_EQ(std::ranges::count(text, '\f'), 1);
}

}  // namespace
