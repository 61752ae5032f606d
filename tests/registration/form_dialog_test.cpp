#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>

#include "archive/variables.h"
#include "common/messages.h"
#include "common/results.h"
#include "registration/product.h"
#include "registration/registration.h"
#include "support/loaded_catalog.h"
#include "support/pixels.h"
#include "support/user_driver.h"

namespace {

using testing::HasSubstr;

class FormDialog : public testing::Test {
 protected:
  UserDriver& Show(const Form& form, const std::vector<std::pair<std::string, std::string>>& variables = {}) {
    form.AddTo(resources_, kFormID);
    product_.emplace(resources_);
    LoadVariables(variables);
    return ShowAgain();
  }
  UserDriver& ShowAgain() {
    user_.reset();
    return user_.emplace([this] { result_ = DisplayInstallerRegistration(kFormID); });
  }
  OSErr Finish() {
    user_->Finish();
    return result_;
  }
  std::string FieldText(int item) {
    std::string text;
    DialogRef dialog = user_->Front();
    user_->Do([&] { text = GetDialogItemText(dialog, item); });
    return text;
  }
  static std::string_view Value(std::string_view name) { return GetVariable(name).text(); }

  ResourceMap resources_;

 private:
  std::optional<Product> product_;
  OSErr result_ = paramErr;
  std::optional<UserDriver> user_;
};

TEST_F(FormDialog, StartsFromTheVariablesAndStoresItsValuesInThem) {
  Form form = NameForm(Behavior::kAccept);
  form.Text({20, 100, 170, 16}, "Hello %WHO%")
      .Field({0, 0, 50, 16}, "", "%WHO%!")
      .Hidden()
      .Variable("HIDDEN");
  form.Group({20, 120, 100, 40}, "%WHO%'s box").Framed().Variable("UNTOUCHED");
  form.Radio({20, 160, 150, 20}, "Below %WHO%").Checked();  // on the group's bottom edge, so outside it
  // clang-format off
  UserDriver& user = Show(form, {{"WHO", "Ada"}, {"NAME", ""}, {"NEWS", "12"}, {"ALONE", "0"}, {"USE", ""},
                                 {"WORK", "1"}, {"HIDDEN", ""}, {"UNTOUCHED", "old"}, {"BUTTON", ""}});
  // clang-format on
  EXPECT_THAT(user.Text(), testing::AllOf(HasSubstr("Hello Ada"), HasSubstr("Ada's box")));
  EXPECT_FALSE(user.Sees("Ada!"));
  for (const char* on : {"Send news", "At work", "Below Ada"}) EXPECT_TRUE(user.IsChecked(on)) << on;
  EXPECT_FALSE(user.IsChecked("Alone"));

  user.Type("Zoë");
  const Rect alone = user.Find("Alone");
  user.Click("Alone");
  user.Drag({alone.top + 8, alone.left + 8}, {2, 2});  // released outside
  user.Click("Send news");
  user.Click("At home");
  user.Click("Go");

  EXPECT_EQ(Finish(), noErr);
  const std::map<std::string, std::string> stored = {
      {"NAME", "Zo\x91"}, {"NEWS", "0"},      {"ALONE", "1"},       {"USE", "home"},
      {"WORK", "0"},      {"HIDDEN", "Ada!"}, {"UNTOUCHED", "old"}, {"BUTTON", "Go"}};
  for (const auto& [name, value] : stored) EXPECT_EQ(Value(name), value) << name;
}

TEST_F(FormDialog, RequiredItemsHoldItBackAndTheNextLayoutFollows) {
  Form(300, 80).Button({20, 20, 120, 26}, "Second", Behavior::kNextLayout, 8).AddTo(resources_, kFormID + 1);
  AddFormLayout(resources_, 7, {{kFormID + 1}});
  AddFormLayout(resources_, 8, {});
  Form form = NameForm(Behavior::kNextLayout, 7);
  form.Field({20, 100, 160, 16}, "Town")
      .Group({20, 130, 100, 50}, "")
      .Required()
      .Radio({22, 135, 90, 20}, "Yes");
  UserDriver& user = Show(form, {{"NAME", "old"}});
  const auto expectRefusal = [&] {
    user.Click("Go");
    user.WaitFor(GetMessage(msg::kRequiredFieldEmpty));
    user.Click("OK");
    EXPECT_EQ(Value("NAME"), "old");
  };

  user.Press(kTabCharCode);
  expectRefusal();
  user.Type("Ada");  // the empty field has taken the focus back
  // A group has no text, and none of its buttons needs to be on.
  user.Press(kReturnCharCode);
  user.Click("Second");
  EXPECT_EQ(Finish(), noErr);
  EXPECT_EQ(Value("NAME"), "Ada");
}

TEST_F(FormDialog, CancellingStoresNothing) {
  Show(NameForm(Behavior::kAccept), {{"NAME", "old"}}).Click("Not Now");
  EXPECT_EQ(Finish(), kUserStopped);
  for (const auto& [key, modifiers] :
       {std::pair<char, int>{kEscapeCharCode, 0}, {'w', cmdKey}, {'.', cmdKey}}) {
    UserDriver& user = ShowAgain();
    user.Type("w.");
    user.Press(key, modifiers);
    EXPECT_EQ(Finish(), kUserStopped);
  }
  EXPECT_EQ(Value("NAME"), "old");
}

TEST_F(FormDialog, ReturnBelongsToItemOneAndCancelNeedsNoCancelButton) {
  const auto withFirst = [](const std::function<void(Form&)>& addFirst) {
    Form form(300, 80);
    addFirst(form);
    return form.Button({20, 40, 80, 26}, "Other", Behavior::kAccept).Default();
  };
  const Form aText = withFirst([](Form& form) { form.Text({20, 10, 200, 16}, "Hello"); });
  const Form aPlainButton = withFirst([](Form& form) {
    form.Button({200, 40, 80, 26}, "Go", Behavior::kAccept);
  });
  const Form theDefault = withFirst([](Form& form) {
    form.Button({200, 40, 80, 26}, "Go", Behavior::kAccept).Default();
  });
  // Without a result the form stays up.
  const std::tuple<const Form&, char, int, std::optional<OSErr>> cases[] = {
      {aText, kReturnCharCode, 0, kUserStopped},
      {aPlainButton, kReturnCharCode, 0, std::nullopt},
      {theDefault, kEnterCharCode, 0, noErr},
      {theDefault, 'w', cmdKey, kUserStopped},  // item 2 is no cancel button
  };
  for (const auto& [form, key, modifiers, expected] : cases) {
    UserDriver& user = Show(form);
    user.Press(key, modifiers);
    user.Settle();
    if (!expected) {
      ASSERT_TRUE(user.Sees("Go"));
      user.Click("Go");
    }
    EXPECT_EQ(Finish(), expected.value_or(noErr)) << int(key);
  }
}

// The product's resources have no destinations.
using FormDialogWithoutDestinations = FormDialog;

TEST_F(FormDialogWithoutDestinations, CannotBeSentEvenByReturn) {
  UserDriver& user =
      Show(NameForm(Behavior::kSendByWeb).Button({20, 160, 90, 26}, "Print", Behavior::kPrintAsText));
  user.Type("Ada");
  user.Press(kReturnCharCode);
  EXPECT_FALSE(user.IsEnabled("Go"));
  EXPECT_TRUE(user.IsEnabled("Print"));
  EXPECT_EQ(FieldText(3), "Ada");
}

TEST_F(FormDialog, TabSkipsHiddenFieldsAndPasteStopsAt255) {
  Form form(300, 120);
  form.Field({20, 20, 260, 16}, "", "first").Field({20, 50, 260, 16}, "", "hidden").Hidden();
  UserDriver& user = Show(form.Field({20, 80, 260, 16}, "", std::string(250, 'x')));
  user.Settle();
  user.Do([] { QGuiApplication::clipboard()->setText("é123456789"); });

  user.Press(kTabCharCode, shiftKey);
  user.Press(kRightArrowCharCode);
  user.Press('v', cmdKey);
  EXPECT_EQ(FieldText(3), std::string(250, 'x') + "\x8E" + "1234");

  user.Press(kTabCharCode);
  user.Type("ac");
  user.Press(kLeftArrowCharCode);
  user.Press('v', cmdKey);
  user.Type("b");
  EXPECT_EQ(FieldText(1), std::string("a\x8E") + "123456789bc");
  user.Press('a', cmdKey);
  user.Press('v', cmdKey);
  EXPECT_EQ(FieldText(1), std::string("\x8E") + "123456789");

  user.Press(kTabCharCode);
  user.Type("last");
  EXPECT_EQ(FieldText(2), "hidden");
  EXPECT_EQ(FieldText(3), "last");
}

TEST_F(FormDialog, StylesColourTextsButNotFields) {
  Form form(300, 120);
  form.Text({20, 10, 260, 40}, "HHH").Size(30).Face(kFaceBold).Color({0xFFFF, 0, 0});
  form.Field({20, 60, 260, 16}, "").Field({20, 90, 260, 16}, "", "HHH").Face(kFaceBold).Color({0xFFFF, 0, 0});
  const Image picture = Show(form).Capture();

  std::set<int> redRows;
  for (int v = 0; v < picture.height(); ++v) {
    for (int h = 0; h < picture.width(); ++h) {
      if (PixelAt(picture, {v, h}) == 0xFFFF0000) redRows.insert(v);
    }
  }
  ASSERT_GT(redRows.size(), 16u);
  EXPECT_LT(*redRows.rbegin(), 50);
}

TEST_F(FormDialog, AFieldShowsItsTextInItsTransferMode) {
  const int16_t modes[] = {srcOr, notSrcCopy, srcBic};
  constexpr int kRowHeight = 30;
  Form form(300, kRowHeight * (std::size(modes) + 1));
  form.Field({20, 7, 260, 16}, "");  // takes the focus, which selects all text
  for (int row = 1; const int16_t mode : modes) {
    form.Field({20, 7 + kRowHeight * row++, 260, 16}, "", "HHHHHHHH").Mode(mode);
  }
  UserDriver& user = Show(form);
  user.Screenshot("form_transfer_modes");
  const Image picture = user.Capture();
  std::vector<int> dark(std::size(modes) + 1);
  for (int v = 0; v < picture.height(); ++v) {
    for (int h = 24; h < 276; ++h) dark[v / kRowHeight] += (PixelAt(picture, {v, h}) & 0xFF) < 0x80;
  }
  EXPECT_GT(dark[1], 40);
  EXPECT_GT(dark[2], 10 * dark[1]) << "white on black";
  EXPECT_EQ(dark[3], 0) << "cleared";
}

TEST_F(FormDialog, AFontNamedByItsFamilyIsUsedWhenThereIsOne) {
  // A monospaced font makes a row of narrow letters wider; a family that is not there leaves the system's.
  const char* const families[] = {nullptr, "DejaVu Sans Mono", "Monaco", "No Such Family"};
  constexpr int kRowHeight = 30;
  Form form(400, kRowHeight * std::size(families));
  for (int row = 0; const char* family : families) {
    form.Text({10, 5 + kRowHeight * row++, 380, 20}, "iiiiiiiiiiiiiiii");
    if (family) form.Font(family);
  }
  const Image picture = Show(form).Capture();
  std::vector<int> widths;
  for (int row = 0; row < int(std::size(families)); ++row) {
    int right = 0;
    for (int v = kRowHeight * row; v < kRowHeight * (row + 1); ++v) {
      for (int h = 0; h < picture.width(); ++h) {
        if ((PixelAt(picture, {v, h}) & 0xFF) < 0x80) right = std::max(right, h);
      }
    }
    widths.push_back(right);
  }
  EXPECT_GT(widths[1], widths[0] * 3 / 2);
  EXPECT_EQ(widths[2], widths[1]);
  EXPECT_EQ(widths[3], widths[0]);
}

TEST(FormAction, ItsAlertsAreInTheUsersLanguage) {
  TestMachine machine;
  setenv("LANGUAGE", "fr", 1);
  ResourceMap french;
  french.Add({"STR#"_os, msg::kRequiredFieldEmpty.list, ByteWriter().U16(1).String("Champ vide").bytes()});
  machine.Write(Bundle(Archive().Form(1))
                    .Wizard()
                    .Resources(NameFormResources(Behavior::kAccept, {}))
                    .Translate(Translation(1).LocalizedFileIn("French.lproj"))
                    .File("Resources/French.lproj/Localized.rsrc", AsText(*french.Serialize())));
  UserDriver user(machine);
  user.Click("Install");
  user.Click("Go");
  user.WaitFor("Champ vide");
}

TEST(FormAction, WithNobodyToAnswerTheFormIsCancelled) {
  TestMachine machine;
  ResourceMap resources = NameFormResources(Behavior::kAccept, {});
  NameForm(Behavior::kAccept).Text({20, 100, 170, 16}, "Who are you?").AddTo(resources, kFormID);
  const RunResult run = machine.Install(Bundle(Archive().Form(1).File("after", "x")).Resources(resources));
  EXPECT_THAT(run.errors, HasSubstr("Who are you?"));
  EXPECT_FALSE(machine.Exists("after"));
}

TEST(FormAction, WhatWasTypedIsThereForTheActionsThatFollow) {
  TestMachine machine;
  machine.Write(Bundle(Archive().Form(1).Message("Welcome, %NAME%"))
                    .Wizard()
                    .Variable("NAME")
                    .Resources(NameFormResources(Behavior::kAccept, {})));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Send news");
  user.Type("Ada");
  user.Click("Go");
  user.WaitFor("Welcome, Ada");
}

}  // namespace
