/*
 * Launches a second installer, Child.app, from a parent installer and checks what passes between
 * them: destination, package choice, screens, errors, signals and progress. The tests write the
 * child into a test machine, run a parent there, then compare the exit status and the files left
 * behind. The items Before and After mark how far the parent came: when the child's failure
 * counts, Before is taken away again and After does not appear. One test launches a plain program
 * instead, and those that depend on windows go through a UserDriver.
 */
#include "platform/system/host_event_queue.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "screens/text_screens.h"
#include "shell/application.h"
#include "shell/event_suite.h"
#include "shell/support.h"
#include "support/user_driver.h"

using testing::ElementsAre;

namespace {

void WriteChild(TestMachine& machine, Bundle child) { child.Wizard().WriteTo(machine.Path("Child.app")); }

}  // namespace

TEST(SubInstallers, AChildInstallsTheParentsChoiceInTheParentsDestination) {
  TestMachine machine;
  machine.PutFolder("opt");
  Archive child;
  child.Package("One").Checked().Package("Two").File("Easy").File("One").In({1}).File("Two").In({2});
  Bundle(child).Wizard(DestinationMode::kVolumes).WriteTo(machine.Path("opt/Child.app"));

  LaunchOptions options = Silent();
  options.screenFlags.Set(LaunchScreen::kPassDestination);
  // The mask counts from the first package after Easy, so bit 1 is Two. It overrides the child's
  // own default, in which One is checked, and neither Easy's file nor One's may appear.
  options.packageMask.Set(1);
  InstallLocHeader applications;
  applications.criteria.Set(Criterion::kApplicationsFolder);
  const RunResult run = machine.Install(Parent(options).DefaultLocation(applications));
  EXPECT_EQ(run.status, 0) << run.errors;
  // The child itself lies in the destination, so it has to go before the folder is listed.
  machine.Remove("opt/Child.app");
  EXPECT_THAT(machine.List("opt"), ElementsAre("After", "Before", "Two"));
}

TEST(SubInstallers, AChildThatFailsOrDiesFailsTheParent) {
  LaunchOptions unreported = Silent();
  // Without kReport the parent is owed no answer, so even a killed child leaves it with status 0.
  unreported.launchFlags.Clear(LaunchFlag::kReport);
  const Archive failing = Archive().FailingStop();
  // The script's parent process is the child installer, which therefore dies before it can answer.
  const Archive dying = Archive().Script("kill -KILL $PPID");
  const struct {
    const char* name;
    const Archive& child;
    LaunchOptions options;
    bool succeeds;
  } kCases[] = {{"failure", failing, Silent(), false},
                {"crash", dying, Silent(), false},
                {"crash of one that owes no report", dying, unreported, true}};
  for (const auto& test : kCases) {
    TestMachine machine;
    WriteChild(machine, test.child);
    EXPECT_EQ(machine.Install(Parent(test.options)).status, test.succeeds ? 0 : 1) << test.name;
    EXPECT_EQ(machine.Exists("Before"), test.succeeds) << test.name;
  }
}

// The child's run goes on past the alias that it could not make and succeeds, but its message has kept the
// error. A folder in the place of the alias's resource fork makes the alias fail once it has been created.
TEST(SubInstallers, AnUnattendedChildTellsItsParentOfAnErrorThatItWentOnAfter) {
  TestMachine machine;
  Archive child = Archive().File("Tool");
  child.MakeAlias("Tool", MoveCode::kCurrentFolder, "Link").Flag(ActionFlag::kReportFailure, false);
  Bundle(child).WriteTo(machine.Path("Child.app"));
  machine.PutFolder("._Link");
  const RunResult run = machine.Install(Parent());
  EXPECT_EQ(run.status, 1) << run.errors;
  // The child's own run succeeded and keeps its Tool; it is the parent that fails and undoes its
  // part.
  EXPECT_TRUE(machine.Exists("Tool"));
  EXPECT_FALSE(machine.Exists("Link") || machine.Exists("Before") || machine.Exists("After"));
}

TEST(SubInstallers, OnlyTheChildIsHeardAndASignalStopsBoth) {
  TestMachine machine;
  WriteChild(machine, AddEndlessLoop(Archive().File("Tool")));
  machine.Write(Parent());
  RunningInstaller parent = machine.Start(TestMachine::kBundle);
  // The file "running" shows that the child has reached its loop. A signal sent earlier could stop
  // the parent before there was a child to stop.
  ASSERT_TRUE(Eventually([&] { return machine.Exists("running"); }));
  EXPECT_EQ(SendEvent(parent.pid(), "Qnbr Fini"), 1);
  // The signal goes to the parent's process alone, so the missing Tool shows that the child was
  // stopped and undone too.
  kill(parent.pid(), SIGTERM);
  EXPECT_EQ(parent.Wait().status, 1);
  EXPECT_FALSE(machine.Exists("Tool") || machine.Exists("Before") || machine.Exists("After"));
}

TEST(SubInstallers, APlainProgramIsWaitedForOnlyOnRequest) {
  // It writes "Done" a moment after "Go" appears.
  const std::string program =
      "#!/bin/sh\ncd \"$QUENNELBRY_ROOT\" || exit\n"
      "until [ -e Go ]; do [ -e Program ] || exit; sleep 0.02; done\nsleep 0.2; : >Done";
  for (const bool waits : {true, false}) {
    TestMachine machine;
    LaunchOptions options;
    options.launchFlags.Set(LaunchFlag::kWait, waits);
    // A waiting installer needs "Go" beforehand: the program would otherwise wait for the file and
    // the installer for the program.
    if (waits) machine.Put("Go", "");
    EXPECT_EQ(
        machine.Install(Archive().File("Program", program).Mode(0755).SubLaunch("Program", BytesOf(options)))
            .status,
        0);
    // Without waiting, "Go" does not exist yet, so the program cannot have written "Done" however
    // slowly the installer ends.
    EXPECT_EQ(machine.Exists("Done"), waits);
    machine.Put("Go", "");
    EXPECT_TRUE(Eventually([&] { return machine.Exists("Done"); }));
  }
}

TEST(SubInstallers, TheParentShowsTheChildsNameAndProgressAndCanStopIt) {
  TestMachine machine;
  // The endless loop stands between two files of 100000 bytes each, so the child halts with half
  // of its 200000 bytes installed.
  WriteChild(machine, Bundle(AddEndlessLoop(Archive().File("Tool", std::string(100000, 'x')))
                                 .File("Rest", std::string(100000, 'x')))
                          .Info("CFBundleName", "Extras Setup"));
  machine.Write(Bundle(Parent()).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Extras Setup");
  // The child's 100000 of 200000 bytes appear in the parent's progress as 50 of 100.
  user.WaitUntil(
      [&] { return gFileProgressMaximum == 100 && gFileProgressCurrent == 50 && machine.Exists("running"); });
  user.Screenshot("child-progress");
  user.Click("Stop");
  // The parent's removal of Before is the sign that undoing has got that far; checking at once
  // after the click would be too early.
  user.WaitUntil([&] { return !machine.Exists("Before"); });
  EXPECT_FALSE(machine.Exists("Tool") || machine.Exists("After"));
}

TEST(SubInstallers, AChildMayInsistOnItsLicence) {
  TestMachine machine;
  Bundle child = WithLicense(Archive().File("Tool"));
  child.File("Resources/Docs/ReadMe.txt", "Notes").Resource("TEXT"_os, 500, "\4Docs");
  child.Wizard().Set(OptionBit::kKeepLicenseUnderParent);
  machine.Write(child);
  LaunchOptions options = Silent();
  options.launchFlags.Clear(LaunchFlag::kReport);
  UserDriver user([&] {
    machine.Enter(TestMachine::kBundle);
    // The event has to be in the queue before RunInstaller starts, and the machine has to be
    // entered before either.
    host::QueueEvent(
        {AppleEvent{kInstallerSuite, kAutoInstallEvent}.PutText(keyDirectObject, AsText(BytesOf(options)))},
        nullptr);
    RunInstaller();
  });
  user.Settle();
  // The licence comes up although the options do not ask for it. The ReadMe stays away, unlike
  // that of a child that reports.
  EXPECT_THAT(gScreenArray, ElementsAre(gLicenseDialog, gProgressDialog));
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST(SubInstallers, AChildWithAScreenAndNoDisplayFailsTheParent) {
  TestMachine machine;
  WriteChild(machine, WithLicense(Archive().File("Tool")));
  LaunchOptions options = Silent();
  options.screenFlags.Set(LaunchScreen::kLicense);
  const RunResult run = machine.Install(Parent(options));
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, testing::HasSubstr("no display"));
  EXPECT_FALSE(machine.Exists("Tool") || machine.Exists("Before"));
}

// Its ReadMe waits for somebody to read it, and nobody can here.
TEST(SubInstallers, AChildThatReportsShowsItsReadMeUnlessItsOwnSettingsHideIt) {
  for (const bool hidden : {false, true}) {
    TestMachine machine;
    Bundle child = Archive().File("Tool");
    child.File("Resources/Docs/ReadMe.txt", "Notes").Resource("TEXT"_os, 500, "\4Docs");
    if (hidden) child.Set(PrefBit::kNoReadMe);
    WriteChild(machine, child);
    const RunResult run = machine.Install(Parent());
    EXPECT_EQ(run.status, hidden ? 0 : 1) << run.errors;
    // With the ReadMe hidden both installs finish; with it shown neither Tool nor After may be
    // left.
    EXPECT_EQ(machine.Exists("Tool") && machine.Exists("After"), hidden);
    EXPECT_EQ(run.errors.find("no display") != std::string::npos, !hidden) << run.errors;
  }
}
