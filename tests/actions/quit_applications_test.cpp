/*
 * Starts small applications as separate processes and checks which of them an install asks to
 * quit, which it spares, and what a refusal does to it. Start writes a bundle to the test machine,
 * launches it with RunApplication as its code, and returns once the system lists the process. The
 * tests then run an install, or drive one through its windows, and ask GetProcessInformation who
 * is left. The applications must be running before the install begins, and the tests are skipped
 * once this process has opened windows.
 */
#include "actions/quit_applications.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <thread>

#include "actions/dock_items.h"
#include "platform/core/byte_stream.h"
#include "platform/core/scope_exit.h"
#include "platform/system/apple_events.h"
#include "support/own_process.h"
#include "support/user_driver.h"

namespace {

// The ways to take a quit event. Two of them end the process, with or without a reply; kRefuses
// replies with an error and runs on; kIgnores stays in the handler, so the sender gets neither a
// reply nor an end.
enum class Manner { kQuits, kQuitsWithoutAnswering, kRefuses, kIgnores };

[[noreturn]] void RunApplication(Manner manner) {
  AEStartReceiving();
  bool done = false;
  AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, [&](const AppleEvent&, AppleEvent&) {
    // Leaving from inside the handler means that no reply is sent, so the sender can learn of it
    // only from the end of the process. _exit also skips the exit handlers and static destructors
    // copied from the test process. The loop below is needed because pause returns after a handled
    // signal.
    if (manner == Manner::kQuitsWithoutAnswering) _exit(0);
    while (manner == Manner::kIgnores) pause();
    done = manner == Manner::kQuits;
    return done ? noErr : userCanceledErr;
  });
  // The flag is looked at after the event has been processed, so an application that quits
  // politely has answered before it ends. A refusal leaves it false and the loop goes on.
  for (EventRecord event; !done;) {
    if (WaitNextEvent(highLevelEventMask, event, 60)) AEProcessAppleEvent(event);
  }
  _exit(0);
}

class QuitApplications : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_ONCE_WINDOWS_WERE_OPENED(
        "The applications that this test quits are forked from this process, and an earlier test has opened "
        "windows in it.");
  }

  ProcessSerialNumber Start(const std::string& name, Manner manner, Bundle bundle = {}) {
    const std::string path = "opt/" + name + ".app";
    bundle.Info("CFBundleName", name).WriteTo(machine.Path(path));
    running_.emplace_back(
        new RunningInstaller(machine.Start(path, {.prepare = [=] { RunApplication(manner); }})));
    // Without this wait an install could look through the processes before the new one is listed
    // and miss it.
    const auto process = ProcessSerialNumber(running_.back()->pid());
    while (!GetProcessInformation(process)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return process;
  }

  // Asks nobody before it quits the others, so it suits installs that run without a user.
  static Bundle Product() {
    return Bundle(Archive().File("Tool"))
        .Set(OptionBit::kQuitOtherApplications)
        .Set(PrefBit::kQuitOthersWithoutAsking);
  }

  TestMachine machine;

 private:
  // Keeps the started applications until the test ends. Declared after the machine, so they are
  // released before the files they run from.
  std::vector<std::unique_ptr<RunningInstaller>> running_;
};

TEST_F(QuitApplications, TheInstallWaitsForThoseThatQuitAndLeavesTheSparedOnesRunning) {
  const auto polite = Start("Polite", Manner::kQuits);
  const auto abrupt = Start("Abrupt", Manner::kQuitsWithoutAnswering);
  const auto faceless = Start("Faceless", Manner::kQuits, Bundle().Info("LSBackgroundOnly", "1"));
  const auto listed = Start("Listed", Manner::kQuits, Bundle().Info("CFBundleSignature", "keep"));
  // Only the first Finder met is spared.
  const Bundle finder = Bundle().Info("CFBundlePackageType", "FNDR").Info("CFBundleSignature", "MACS");
  const auto firstFinder = Start("Finder", Manner::kQuits, finder);
  const auto secondFinder = Start("Another Finder", Manner::kQuits, finder);

  // Names one application to spare by type and signature; "keep" is the signature given to Listed
  // above.
  const Bytes spared = ByteWriter().U16(1).U32(kApplicationType).U32("keep"_os).bytes();
  EXPECT_EQ(machine.Install(Product().Resource("SdEx"_os, 1000, spared)).status, 0);
  EXPECT_TRUE(machine.Exists("Tool"));
  EXPECT_FALSE(GetProcessInformation(polite) || GetProcessInformation(abrupt));
  EXPECT_TRUE(GetProcessInformation(faceless) && GetProcessInformation(listed));
  // Either Finder may be met first, so the test asks only that exactly one of them is left.
  EXPECT_NE(bool(GetProcessInformation(firstFinder)), bool(GetProcessInformation(secondFinder)));
}

TEST_F(QuitApplications, TheUserIsAskedFirstAndToldOfARefusal) {
  const auto polite = Start("Polite", Manner::kQuits);
  Start("Stubborn", Manner::kRefuses);
  machine.Write(Bundle(Archive().File("Tool")).Wizard().Set(OptionBit::kQuitOtherApplications));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Cancel");
  user.Screenshot("quit-question");
  // While the question is open nobody has been told to quit yet.
  EXPECT_TRUE(GetProcessInformation(polite));
  user.Click("Continue");
  user.WaitFor("Waiting for other applications");
  user.Screenshot("quit-waiting");
  user.WaitFor("did not quit");
  user.Screenshot("quit-refused");
  user.Click("OK");
  EXPECT_TRUE(user.IsEnabled("Install"));
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST_F(QuitApplications, TheDockIsSparedByTheInstallAndQuitsWhenItMustRestart) {
  KillDockProcess();  // with none running
  // The Dock is not in the list of spared applications below, so its survival shows that the
  // install leaves it alone by itself. Other would refuse, and is listed so that it cannot hold up
  // the install.
  const auto dock = Start("Dock", Manner::kQuits, Bundle().Info("CFBundleSignature", "dock"));
  const auto other = Start("Other", Manner::kRefuses, Bundle().Info("CFBundleSignature", "keep"));
  const Bytes spared = ByteWriter().U16(1).U32(kApplicationType).U32("keep"_os).bytes();
  EXPECT_EQ(machine.Install(Product().Resource("SdEx"_os, 1000, spared)).status, 0);
  EXPECT_TRUE(GetProcessInformation(dock));

  KillDockProcess();
  // The Dock may take a moment to quit, so this looks again every 10 ms, for 10 seconds at most.
  for (int tries = 0; GetProcessInformation(dock) && tries < 1000; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(GetProcessInformation(dock));
  EXPECT_TRUE(GetProcessInformation(other));
}

// The install goes on past a Finder that stays, but a restart that nobody is asked about does not.
TEST_F(QuitApplications, ASecondFinderThatStaysStopsOnlyARestart) {
  const Bundle finder = Bundle().Info("CFBundlePackageType", "FNDR").Info("CFBundleSignature", "MACS");
  Start("Finder", Manner::kQuits, finder);
  const auto second = Start("Another Finder", Manner::kRefuses, finder);
  // Whichever Finder is met first, the second one stays: it is either spared or refuses.
  EXPECT_EQ(machine.Install(Product()).status, 0);
  // KillProcesses is called in this process and not in a started installer, so the test itself
  // must be able to receive the replies.
  AEStartReceiving();
  const ScopeExit stopReceiving(AEStopReceiving);
  EXPECT_FALSE(KillProcesses(RefusalReport::kSilent));
  EXPECT_TRUE(GetProcessInformation(second));
}

// Runs the test once with an application that refuses and once with one that never answers; both
// must end the install in the same way.
class StubbornApplication : public QuitApplications, public testing::WithParamInterface<Manner> {};
INSTANTIATE_TEST_SUITE_P(Manner, StubbornApplication, testing::Values(Manner::kRefuses, Manner::kIgnores));

TEST_P(StubbornApplication, IsNamedAndKeepsTheInstallFromStarting) {
  Start("Stubborn", GetParam());
  const RunResult result = machine.Install(Product(), {.clockRate = 60});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.errors, testing::HasSubstr("Stubborn"));
  EXPECT_FALSE(machine.Exists("Tool"));
}

}  // namespace
