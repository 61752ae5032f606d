/*
 * Drives alerts through a simulated user and checks their text, layout and answers. The
 * parameterized tests run once as a modal alert and once as a sheet; InItsForm makes the
 * difference by showing a window or leaving it hidden before the alert comes up. The routine given
 * to UserDriver blocks in its alerts while the test body reads, clicks and types, and Finish ends
 * the exchange. Further tests cover the output on stderr when there is no display or no resource,
 * and the text helpers that alerts rely on.
 */
#include "common/alerts.h"

#include <gmock/gmock.h>

#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_window.h"
#include "shell/event_suite.h"
#include "shell/main_loop.h"
#include "support/own_process.h"
#include "support/user_driver.h"

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr ResID kSomeScreen = 1023;
constexpr ResID kQuestionDialog = 1015;
constexpr Message kWithParameter = msg::kApplicationDidNotQuit;

enum Form { kModal, kSheet };

class Alerts : public testing::TestWithParam<Form> {
 protected:
  // What an earlier test in this process left must not decide how the alerts are shown or answered.
  Alerts() {
    gInstallType = {};
    gDoneFlag = gUserQuit = false;
  }

  // The dialog exists in both forms, but a sheet needs a visible window to hang on. The result
  // runs later, so whatever the routine captures by reference has to live until the driver has
  // finished.
  static std::function<void()> InItsForm(std::function<void()> routine) {
    return [=] {
      const OwnedDialog screen(GetNewDialog(kSomeScreen));
      if (GetParam() == kSheet) ShowWindow(screen.get());
      routine();
    };
  }
  static std::string Named(const std::string& name) {
    return name + (GetParam() == kSheet ? "-sheet" : "-modal");
  }

  TestMachine machine_;
};

INSTANTIATE_TEST_SUITE_P(, Alerts, testing::Values(kModal, kSheet));

TEST_P(Alerts, TellTheWholeMessageWithItsParameterAndTheError) {
  // In UTF-8 this takes 246 bytes, é being two of them. So long a name also makes the text tall,
  // which the check of the OK button's place relies on.
  const std::string name = "Café " + std::string(240, 'x');
  UserDriver user(InItsForm([&] {
    ParamText(name);
    GenericTellUser(kWithParameter, fnfErr);
    GenericTellUser(msg::kQuitToInstall);
  }));
  EXPECT_THAT(user.Text(),
              AllOf(HasSubstr(name), HasSubstr("1009:11,-43"), HasSubstr(GetErrorDescription(fnfErr).str())));
  // A sheet has a base window other than itself; a modal alert is its own base.
  EXPECT_EQ(host::BaseOf(user.Front()) != user.Front(), GetParam() == kSheet);
  EXPECT_GT(user.Find("OK").top, user.Find(name).bottom);
  // The first alert has used up the parameters although it is still open, so the next message
  // starts without them.
  EXPECT_TRUE(GetParamText()[0].empty());
  user.Screenshot(Named("message"));
  user.Click("OK");
  EXPECT_THAT(user.Text(), Not(HasSubstr("1009:")));
  user.Screenshot(Named("plain-message"));
  user.Press(kReturnCharCode);
  user.Finish();
}

// A sheet puts in only the parameters that it is given, each in turn; a modal alert reads its text once.
TEST_P(Alerts, PutInTheirParametersAsTheirFormDoes) {
  const bool isSheet = GetParam() == kSheet;
  UserDriver user(InItsForm([] {
    ParamText("1 MB ^1", "Spare");
    GenericTellUser(msg::kSystemDiskTooFull);
    ParamText("1 MB");
    GenericTellUser(msg::kSystemDiskTooFull);
  }));
  // The first parameter brings in a "^1" of its own. The sheet replaces ^0 and then each ^1, also
  // the one just put in, so "Spare" shows up twice. The modal alert does not look at inserted text
  // again.
  EXPECT_THAT(user.Text(),
              HasSubstr(isSheet ? "Another 1 MB Spare of free space is needed on the system disk “Spare”"
                                : "Another 1 MB ^1 of free space is needed on the system disk “Spare”"));
  user.Click("OK");
  // With one parameter given, the sheet leaves ^1 as it is, while the modal alert puts in an empty
  // second one.
  EXPECT_THAT(user.Text(), HasSubstr(isSheet ? "system disk “^1”" : "system disk “”"));
  user.Click("OK");
  user.Finish();
}

TEST_P(Alerts, AskUntilAButtonOrItsKeyAnswers) {
  std::vector<Answer> answers;
  UserDriver user(InItsForm([&] {
    while (answers.size() < 4) answers.push_back(GenericAskUser(msg::kQuitToInstall));
  }));
  user.Screenshot(Named("question"));
  // The x is no answer and leaves the question open; Return then means OK.
  user.Type("x\r");
  user.Press(kEscapeCharCode);
  user.Click("Cancel");
  user.Click("OK");
  user.Finish();
  EXPECT_THAT(answers, testing::ElementsAre(Answer::kOK, Answer::kCancel, Answer::kCancel, Answer::kOK));
}

TEST_P(Alerts, AQuitEndsTheProgramOnlyWhenTheUserConfirmsTheStop) {
  // This makes a confirmed stop set gDoneFlag as well. Return declines the first question, and the
  // click on Stop confirms the second.
  gUserQuit = true;
  UserDriver user(InItsForm([] {
    EXPECT_FALSE(VerifyAbort());
    EXPECT_FALSE(gDoneFlag);
    EXPECT_TRUE(VerifyAbort());
    EXPECT_TRUE(gDoneFlag);
  }));
  user.Screenshot(Named("stop"));
  user.Press(kEscapeCharCode);  // neither key is an answer
  user.Press('.', cmdKey);
  user.Press(kReturnCharCode);
  user.Click("Stop");
  user.Finish();
}

// Once a window has been opened in this process, there is a display for good.
class AlertsWithNoDisplay : public Alerts {
 protected:
  void SetUp() override {
    SKIP_ONCE_WINDOWS_WERE_OPENED("An earlier test has opened windows in this process.");
  }
};

INSTANTIATE_TEST_SUITE_P(, AlertsWithNoDisplay, testing::Values(kModal, kSheet));

TEST_P(AlertsWithNoDisplay, AreWrittenOutAndDeclinedOrStopped) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  OpenStockResources();
  testing::internal::CaptureStderr();
  // No driver is needed, as nothing waits for a user: a question counts as cancelled and a stop as
  // confirmed.
  InItsForm([] {
    ParamText("Abacus");
    GenericTellUser(kWithParameter, dskFulErr);
    EXPECT_EQ(GenericAskUser(msg::kQuitToInstall), Answer::kCancel);
    EXPECT_TRUE(VerifyAbort());
  })();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), AllOf(HasSubstr("Abacus"), HasSubstr("1009:11,-34")));
}

TEST(AlertsWithoutResources, StillLeaveTheirNumbersWhenThereIsAnError) {
  testing::internal::CaptureStderr();
  GenericTellUser(kWithParameter, fnfErr);
  GenericTellUser(kWithParameter);
  // Without an error code the second call adds no number.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "1009:11,-43\n\n");
  EXPECT_EQ(GenericAskUser(msg::kQuitToInstall), Answer::kCancel);
}

TEST(Parameters, AreReplacedInOrderAndNeverCutWithinACharacter) {
  // ^0 is replaced first, then ^1, also within what ^0 brought in. The ^0 that came with the first
  // parameter has missed its turn, and ^2 has no parameter, so both stay.
  EXPECT_EQ(MyParamText("\xD2^0\xD3 ^2", {"a^1^0", "é"}).str(), "“aé^0” ^2");
  EXPECT_EQ(MyParamText("\xD2^0\xD3", {}).str(), "\xD2^0\xD3");
  // The closing quote is one byte in Mac Roman but three in UTF-8. 253 + 3 exceeds 255, so it is
  // left out whole.
  EXPECT_EQ(MyParamText("^0\xD3", {std::string(253, 'x')}).str(), std::string(253, 'x'));
}

TEST(DialogTexts, GrowTheirDialogAndPushDownOnlyWhatLiesBelowThem) {
  constexpr int kText = 3, kIcon = 4;
  const TestMachine machine;
  UserDriver([] {
    DialogRef dialog = SetupDialog(kQuestionDialog);
    const Rect window = GetWindowPortBounds(dialog), ok = GetDIRect(dialog, kStdOkItemIndex);
    const Rect icon = GetDIRect(dialog, kIcon);
    SetDIText(dialog, kText, "one\rtwo\r^0");
    ResizeDialog(dialog);
    EXPECT_EQ(GetWindowPortBounds(dialog).height(), window.height() + 32);
    // Two lines of 16 pixels push the button down; the icon does not lie below the text and stays.
    EXPECT_EQ(GetDIRect(dialog, kStdOkItemIndex), ok.Offset(0, 32));
    EXPECT_EQ(GetDIRect(dialog, kIcon), icon);

    ParamText("three\rfour");
    ResizeStatDialog(dialog);
    EXPECT_EQ(GetDIRect(dialog, kText).height(), 5 * 16);

    SetDIText(dialog, kText, "one");
    ResizeStatDialog(dialog);
    // The offset counts from the place before the first resize, so the button has moved back up
    // from 32 to 16.
    EXPECT_EQ(GetDIRect(dialog, kStdOkItemIndex), ok.Offset(0, 16));

    // Four letters remain, as in the measured string, though split one and three. The 3 spare
    // pixels buy no fifth letter, and no two-byte letter is cut in half.
    EXPECT_EQ(LimitMidStr("ééééééééàààààààà", StringWidth("éé...àà") + 3).str(), "é...ààà");
  }).Finish();
}

}  // namespace
