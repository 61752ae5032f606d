#include "screens/sequence.h"

#include <gmock/gmock.h>

#include "archive/selection.h"
#include "platform/ui/host_window.h"
#include "screens/easy_screen.h"
#include "screens/progress.h"
#include "shell/parameter_block.h"
#include "shell/run_state.h"
#include "support/user_driver.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

Bundle Wizard(const Archive& archive = Archive().File("App/tool", "new")) {
  return Bundle(archive).Wizard(DestinationMode::kVolumes);
}

TEST(Sequence, EachScreenTakesThePlaceOfTheLast) {
  TestMachine machine;
  machine.Write(Wizard());
  UserDriver user(machine);
  EXPECT_FALSE(user.IsEnabled("Back"));
  DialogRef first = user.Front();
  user.Do([&] { MoveWindow(first, {70, 90}); });

  user.Click("Continue");
  EXPECT_EQ(user.Front(), gEasyDialog);
  user.Do([&] {
    EXPECT_EQ(GetWindowBounds(gEasyDialog).topLeft(), (Point{70, 90}));
    EXPECT_FALSE(IsWindowVisible(first));
  });
  user.Click("Back");
  EXPECT_EQ(user.Front(), first);
  user.CloseWindow();
  EXPECT_EQ(user.Finish(), 0);
}

TEST(Sequence, WithoutAnEasyScreenContinueInstallsAndAFailureComesBack) {
  TestMachine machine;
  machine.Write(Wizard(Archive().File("App/tool", "new").FailingStop()).Set(ScreenFlag::kNoEasyCustom));
  UserDriver user(machine);
  DialogRef first = user.Front();
  EXPECT_FALSE(user.Sees("Options"));
  user.Click("Continue");
  user.WaitFor("could not be installed");
  user.Click("OK");
  EXPECT_EQ(user.Front(), first);
  EXPECT_NE(gInstallerStatus, noErr);
  EXPECT_FALSE(machine.Exists("App"));
}

TEST(Sequence, AMissingDialogOrMenuEndsTheInstallerBeforeItActs) {
  for (const auto& [type, id] : {std::pair("DLOG"_os, 1000), {"DITL"_os, 1008}, {"MENU"_os, 1011}}) {
    TestMachine machine;
    const RunResult run = machine.Install(Bundle(Archive().File("tool")).WithoutResource(type, id));
    EXPECT_EQ(run.status, 1) << id;
    EXPECT_THAT(run.errors, HasSubstr("could not start"));
    EXPECT_FALSE(machine.Exists("tool"));
  }
}

TEST(Progress, ShowsTheRunAndPutsItBackAfterAnIndeterminateSpell) {
  TestMachine machine;
  machine.Write(Wizard(Archive().File("patch").Type(kUpdateFileType, kUpdateFileCreator)));
  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    SetCurrentScreen(gProgressDialog);
    ResetProgress(10'000'000'000);
    Add2Progress(6'099'999'999);
    ResetFileProgress(4);
    SetFileProgress(1);
    SetProgressnFiles(1234);
    SetProgressReadWrite(msg::kStateInstalling);
    SetProgressFileName("Beginning" + std::string(200, 'e') + "End");
  });
  const auto showsTheRun = AllOf(HasSubstr("1234"), HasSubstr("Beginning"), HasSubstr("End"));
  EXPECT_THAT(user.Text(), showsTheRun);
  EXPECT_EQ(gPBExtern.progressPercent, 60U);
  user.Screenshot("progress");

  user.Do([] { Switch2IndeterminateProgress("Waiting"); });
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("Waiting"), Not(HasSubstr("1234")), Not(HasSubstr("Beginning"))));
  EXPECT_FALSE(user.IsEnabled("Stop"));
  user.Screenshot("progress-indeterminate");

  user.Do(Switch2NormalProgress);
  EXPECT_THAT(user.Text(), showsTheRun);
  user.Click("Stop");
  user.WaitUntil([] { return gClickedStop; });
}

TEST(Progress, CountsLargeAmountsInHundreds) {
  TestMachine machine;
  machine.Write(Wizard(Archive().File("tool")));
  UserDriver user(machine);
  user.Settle();
  const struct {
    uint64_t maximum, done;
    uint32_t percent;
  } cases[] = {{0, 0, 100},
               {10, 20, 100},
               {100'000'000, 50'000'000, 50},
               {100'000'000, 99'999'999, 99},
               {21'474'836, 21'474'835, 99},
               {21'474'900, 21'474'899, 100}};
  for (const auto& [maximum, done, percent] : cases) {
    user.Do([&] {
      ResetProgress(maximum);
      Add2Progress(done);
    });
    EXPECT_EQ(gPBExtern.progressPercent, percent) << maximum << " " << done;
  }
}

TEST(Progress, WithoutFileNamesShowsThePackagesInstead) {
  // What the progress window shows while each file's replace question waits.
  const auto namesShown = [](bool custom) {
    TestMachine machine({{"App/both", "old"}, {"App/manual", "old"}});
    Archive archive;
    archive.Package("Program").Package("Extras").Checked().Package("Manual").Checked();
    archive.File("App/both", "new").In({0, 1, 2, 3}).Replace(ReplaceRule::kAsk);
    archive.File("App/manual", "new").In({0, 3}).Replace(ReplaceRule::kAsk);
    machine.Write(Wizard(archive).Set(PrefBit::kHideFileNames).With([&](InstallType& type) {
      type.defaultInstallChoice = custom ? kCustomChoice : kEasyChoice;
    }));
    UserDriver user(machine);
    user.Click("Continue");
    user.ClickItem(kEasyInstallButton);
    std::vector<std::string> shown;
    for (const char* file : {"both", "manual"}) {
      user.WaitFor(std::string("“") + file + "” already exists");
      user.Do([&] {
        std::string texts;
        for (const host::PlacedText& text : host::TextsOf(gProgressDialog)) texts += ToUTF8(text.text) + "|";
        shown.push_back(texts);
      });
      user.Click("Replace");
    }
    user.WaitFor("installed successfully");
    return shown;
  };
  const auto showing = [](const char* name) {
    return AllOf(HasSubstr(std::string("|") + name + "|"), Not(HasSubstr("both")), Not(HasSubstr("manual")));
  };
  EXPECT_THAT(namesShown(true), ElementsAre(showing("Extras"), showing("Manual")));
  EXPECT_THAT(namesShown(false), ElementsAre(showing("Easy Install"), showing("Easy Install")));
}

struct RestartCase {
  const char* name;
  bool insists;
  bool hasScreen;
  const char* button;
  bool restarts;
};

class Restart : public testing::TestWithParam<RestartCase> {};

TEST_P(Restart, HappensOnlyWhenItWasAskedForAndChosen) {
  const RestartCase& test = GetParam();
  TestMachine machine;
  machine.AddCommand("systemctl");
  Bundle bundle = Wizard(Archive().File("driver", "new").Option(FileOption::kRestartItem));
  bundle.Set(PrefBit::kQuitOthersWithoutAsking);
  if (test.insists) bundle.Set(FlowFlag::kRestartWording);
  if (!test.hasScreen) bundle.Set(ScreenFlag::kNoFinished).Set(ScreenFlag::kNoEasyCustom);
  machine.Write(bundle);

  UserDriver user(machine);
  user.Click("Continue");
  if (test.hasScreen) user.ClickItem(kEasyInstallButton);
  user.WaitFor("installed successfully");
  EXPECT_THAT(user.Text(), HasSubstr("restarted"));
  EXPECT_EQ(user.Sees("Quit"), !test.insists);
  user.Screenshot(test.name);
  user.Click(test.button);
  user.Finish();
  EXPECT_EQ(machine.CommandCalls("systemctl").size(), test.restarts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Finished, Restart,
                         testing::Values(RestartCase{"Accepted", false, true, "Restart", true},
                                         RestartCase{"Declined", false, true, "Quit", false},
                                         RestartCase{"Insisted", true, true, "Restart", true},
                                         RestartCase{"AcceptedInAlert", false, false, "Restart", true},
                                         RestartCase{"DeclinedInAlert", false, false, "Quit", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
