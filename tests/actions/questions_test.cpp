// The actions' sheets, as a user meets them.
#include <gmock/gmock.h>

#include "actions/message_action.h"
#include "actions/quit_question.h"
#include "archive/variables.h"
#include "common/messages.h"
#include "common/results.h"
#include "install/action_driver.h"
#include "platform/core/text_encoding.h"
#include "support/loaded_catalog.h"
#include "support/user_driver.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

Bundle Wizard(const Archive& archive) { return Bundle(archive).Wizard(); }

// The file is listed before the message, yet no Tool exists after a cancel: the question has to be
// answered before anything is put in place.
TEST(MessageAction, OKGoesOnAndCancelStops) {
  TestMachine machine;
  const std::string text =
      "Your café’s recipes will be converted. This takes a few minutes, and earlier versions of the "
      "program cannot open them afterwards.\rMake a copy first if you still use one.";
  machine.Write(
      Wizard(Archive().File("Tool").Message(text, "Convert the Recipes", "Not Now").FinderFlags(2)));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Your café’s recipes");
  user.Screenshot("action-message");
  EXPECT_EQ(user.Find("Not Now").top, user.Find("Convert the Recipes").top);
  EXPECT_LT(user.Find("Not Now").right, user.Find("Convert the Recipes").left);
  // Only a click answers it.
  user.Press(kEscapeCharCode);
  // Command-period is the Mac's other customary way to cancel, so it must leave the sheet open
  // just as Escape does.
  user.Press('.', cmdKey);
  user.Settle();
  EXPECT_TRUE(user.Sees("Your café’s recipes"));
  user.Click("Not Now");
  user.Settle();
  EXPECT_FALSE(machine.Exists("Tool"));

  // The same window is used again, which shows that a stop leaves the installer ready for another
  // run.
  user.Click("Install");
  user.Click("Convert the Recipes");
  user.Settle();
  EXPECT_TRUE(machine.Exists("Tool"));
}

// The entries after it can tell that the button was pressed. An OK title that takes no room, such as a
// zero-width space, counts as none.
TEST(MessageAction, ALoneCancelButtonSucceedsAndStops) {
  for (const std::string_view okTitle : {"", "\u200B"}) {
    // Neither title can be seen in a failure message, so the trace gives its length: 0 bytes for
    // the empty one, 3 for the zero-width space in UTF-8.
    SCOPED_TRACE(okTitle.size());
    TestMachine machine;
    Archive archive;
    archive.Message("This computer is too old.", okTitle, "Give Up").ID(1).Flag(ActionFlag::kReportFailure);
    // This entry depends on the one with ID 1, so V changes only if the message counts as
    // succeeded.
    archive.SetVariable("V", "given up").IfSucceeded(1);
    ASSERT_EQ(LoadCatalog(archive), noErr);
    LoadVariables({{"V", "unset"}});
    OSErr result = noErr;
    // The entries are processed by hand, one after the other, so the second gets its turn even
    // though the first returns an error that stops a run.
    UserDriver user([&] {
      result = ProcessActionItem(gfFiles[0], 0, {}).error;
      ProcessActionItem(gfFiles[1], 1, {});
    });
    user.Screenshot("action-message-alone");
    EXPECT_FALSE(user.Sees("OK") || user.Sees("Cancel"));
    EXPECT_EQ(user.Text(), "This computer is too old.\nGive Up\n");
    user.Click("Give Up");
    // The result is written by the function that the driver runs, so it is read only after that
    // function has finished.
    user.Finish();
    EXPECT_EQ(result, kUserStopped);
    EXPECT_TRUE(gfFiles[0].flags.Has(ItemFlag::kSucceeded));
    EXPECT_EQ(GetVariable("V").text(), "given up");
  }
}

// Unlike the cancel button of a message, a refusal here concerns one entry: the first file stays,
// the second is still asked about, and Tool is installed.
TEST(Confirmation, ARefusalPassesOverTheActionAndTheRunGoesOn) {
  TestMachine machine({{"first", ""}, {"second", ""}});
  Archive archive;
  archive.Delete("first").Flag(ActionFlag::kInvolveUser).Text("Delete the first?");
  archive.Delete("second").Flag(ActionFlag::kInvolveUser).Text("Delete the second?");
  machine.Write(Wizard(archive.File("Tool")));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("the first?");
  user.Screenshot("action-confirmation");
  user.Click("Cancel");
  // Both sheets have the same buttons, so the wait goes by the question's text; otherwise Return
  // could reach the first sheet.
  user.WaitFor("the second?");
  user.Press(kReturnCharCode);
  user.Settle();
  EXPECT_TRUE(machine.Exists("first") && machine.Exists("Tool"));
  EXPECT_FALSE(machine.Exists("second"));
}

TEST(QuitQuestion, EscapeLeavesItToTheButtonsAndReturn) {
  TestMachine machine;
  // Starts as the opposite of what is expected, so the test passes only if Return has really given
  // the answer.
  QuitAnswer answer = QuitAnswer::kCancel;
  UserDriver user([&] { answer = AskToQuitApplications(msg::kQuitToRemove); });
  user.WaitFor("Cancel");
  user.Press(kEscapeCharCode);
  user.Settle();
  EXPECT_TRUE(user.Sees("Cancel"));
  user.Press(kReturnCharCode);
  user.Finish();
  EXPECT_EQ(answer, QuitAnswer::kQuitThem);
}

// Offers three folders of similar names for deletion. Their parent folders differ, so the place
// shown in the sheet tells which row is selected.
class Chooser : public testing::Test {
 protected:
  void Offer(Archive archive) {
    // These settings belong to the entry that the test added last, so they must be made before
    // File adds another one.
    archive.MatchName(NameMode::kStartsWith).SearchIn(SearchLocation::kAllVolumes);
    archive.Flag(ActionFlag::kGatherFirst).Flag(ActionFlag::kInvolveUser).Flag(ActionFlag::kUseChooser);
    machine.Write(Wizard(archive.File("Tool")));
    user.emplace(machine);
    user->Click("Install");
    user->WaitFor("Almanac 3");
  }

  TestMachine machine{{"opt/Reference/Almanac 1/file", ""},
                      {"srv/Almanac 2/file", ""},
                      {"Volumes/Backup/Old/Almanac 3/file", ""}};
  // Optional because the driver can start only once Offer has written the installer to the
  // machine. Being declared after the machine, it is also destroyed before it.
  std::optional<UserDriver> user;
};

// The selection goes from row 1 to row 2 with the down arrow, to rows 2 and 3 with the
// Command-click, and to rows 1 and 3 with the up arrow. Almanac 1 and 3 are therefore deleted and
// Almanac 2 stays.
TEST_F(Chooser, ShowsWhereTheSelectedItemIsAndActsOnAllThatAreChosen) {
  Offer(Archive()
            .Delete("Almanac")
            .Target(TargetKind::kFolder)
            .Text("Earlier versions were found on this computer. Choose those that are to be removed."));
  user->Screenshot("action-chooser");
  EXPECT_THAT(user->Text(), HasSubstr("Reference"));
  user->Press(kDownArrowCharCode);
  EXPECT_THAT(user->Text(), testing::AllOf(HasSubstr("srv"), Not(HasSubstr("Reference"))));
  user->Click("Almanac 3", cmdKey);
  EXPECT_THAT(user->Text(), Not(HasSubstr("srv")));
  // An arrow moves the first of the selected rows, and leaves the others.
  user->Press(kUpArrowCharCode);
  EXPECT_THAT(user->Text(), HasSubstr("Reference"));
  user->Click("OK");
  user->Settle();
  EXPECT_TRUE(machine.Exists("srv/Almanac 2"));
  EXPECT_FALSE(machine.Exists("opt/Reference/Almanac 1") || machine.Exists("Volumes/Backup/Old/Almanac 3"));
}

TEST_F(Chooser, ReturnDoesNothingWithoutASelectionAndADoubleClickChooses) {
  Offer(Archive().Delete("Almanac").Target(TargetKind::kFolder));
  user->Screenshot("action-chooser-plain");
  // The first row is selected when the sheet opens, so a Command-click on it leaves nothing
  // selected.
  user->Click("Almanac 1", cmdKey);
  EXPECT_FALSE(user->IsEnabled("OK"));
  user->Press(kReturnCharCode);
  // Finding the row also proves that Return did not close the sheet.
  const Rect row = user->Find("Almanac 2");
  // The double click both selects the row and confirms, so Almanac 2 alone is removed without a
  // click on OK.
  user->DoubleClickAt({row.top + 2, row.left + 2});
  user->Settle();
  EXPECT_TRUE(machine.Exists("opt/Reference/Almanac 1") && machine.Exists("Tool"));
  EXPECT_FALSE(machine.Exists("srv/Almanac 2"));
}

TEST(UninstallQuestion, CancelKeepsEverythingAndContinueRemovesIt) {
  TestMachine machine({{"App/Tool", ""}});
  machine.Write(Wizard(Archive().File("App/Tool")).Set(PrefBit::kOfferUninstall));
  UserDriver user(machine);
  user.Choose("Uninstall");
  user.ClickItem(1);
  user.WaitFor("Cancel");
  user.Screenshot("uninstall-question");
  user.Click("Cancel");
  user.Settle();
  EXPECT_TRUE(machine.Exists("App/Tool"));

  user.ClickItem(1);
  user.WaitFor("Cancel");
  user.Press(kReturnCharCode);
  // Waits for the folder, not just for the file in it: the uninstall also removes the folder that
  // it has emptied.
  user.WaitUntil([&] { return !machine.Exists("App"); });
  user.Settle();
  user.Screenshot("uninstall-finished");
  // The program's messages are in MacRoman, while the driver compares UTF-8, so the text is
  // converted first.
  EXPECT_TRUE(user.Sees(MacRomanToUTF8(GetMessage(msg::kUninstallComplete))));
}

}  // namespace
