// The first copy runs as "nobody", with just the capabilities that let the stand-in pkexec become root.
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/scope_exit.h"
#include "platform/files/folders.h"
#include "shell/event_suite.h"
#include "support.h"
#include "support/user_driver.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kStranger = 1;
constexpr int kPreferencesLocation = 2;
constexpr int kUserDomainSelector = 4;

const std::string kMakerFolder = "home/user/.local/share/Quennelbry";

// Like the real one, it clears the environment and ties the program to its launcher's life.
const std::string kGrant =
    "exec /usr/bin/setpriv --reuid=0 --regid=0 --clear-groups --pdeathsig=TERM /usr/bin/env -i "
    "PKEXEC_UID=65534 HOME=/root "
    "PATH=/usr/bin:/bin LSAN_OPTIONS=\"$LSAN_OPTIONS\" \"$@\"";

Bundle Privileged(Archive archive) {
  archive.File("Preferences").At(kPreferencesLocation, kUserDomainSelector);
  return Bundle(archive)
      .Set(PrivilegeFlag::kRunPrivileged)
      .Location(kPreferencesLocation, kPreferencesFolderType);
}

class Privileges : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "Only root can act as other users.";
    // The top of a confined machine also stands for /tmp.
    ASSERT_EQ(chmod(machine_.root().c_str(), 01777), 0);
    ASSERT_EQ(chown(machine_.Path(TestMachine::kHome).c_str(), kNobody, kNobody), 0);
    machine_.PutFolder("System");
  }

  // By way of `launcher`, a program of the machine, where one is given.
  RunningInstaller StartAsNobody(const Bundle& bundle, std::string_view launcher = {}) {
    const std::string executable = bundle.WriteTo(machine_.Path(TestMachine::kBundle));
    const std::string launcherPath = machine_.Path(launcher);
    return machine_.Start(TestMachine::kBundle, {.prepare = [&] {
                            std::vector<const char*> arguments = {"setpriv",
                                                                  "--reuid=65534",
                                                                  "--regid=65534",
                                                                  "--clear-groups",
                                                                  "--inh-caps=+setuid,+setgid",
                                                                  "--ambient-caps=+setuid,+setgid"};
                            if (!launcher.empty()) arguments.push_back(launcherPath.c_str());
                            arguments.push_back(executable.c_str());
                            arguments.push_back(nullptr);
                            execv("/usr/bin/setpriv", const_cast<char**>(arguments.data()));
                            _exit(EXIT_FAILURE);
                          }});
  }

  uid_t OwnerOf(std::string_view path) const { return machine_.Info(path).permissions.userID; }

  TestMachine machine_;
};

}  // namespace

TEST_F(Privileges, AreGrantedToACopyThatLeavesTheUsersFoldersToTheUser) {
  machine_.AddCommand("pkexec", kGrant);
  const RunResult run =
      StartAsNobody(Privileged(Archive().File("System/Tool")).Log(LogLocation::kUserLogs)).Wait();
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_THAT(machine_.CommandCalls("pkexec"),
              ElementsAre(ElementsAre(machine_.Path(TestMachine::kBundle) / "Contents/MacOS/Installer")));
  EXPECT_EQ(OwnerOf("System/Tool"), 0);
  EXPECT_TRUE(machine_.Exists("home/user/.config/Preferences"));
  EXPECT_EQ(OwnerOf("home/user/.config"), kNobody);
  for (const char* made : {"home/user/.local/share/Logs", "home/user/.local/share/Logs/Install Log"}) {
    EXPECT_EQ(OwnerOf(made), kNobody) << made;
  }
  EXPECT_THAT(machine_.List(kMakerFolder), ElementsAre());
  EXPECT_EQ(machine_.Info(kMakerFolder).permissions.mode & (S_IWGRP | S_IWOTH), 0);
}

TEST_F(Privileges, TheFirstCopyEndsAsTheSecondDoes) {
  machine_.AddCommand("pkexec", kGrant);
  EXPECT_EQ(StartAsNobody(Privileged(Archive().File("System/Tool").FailingStop())).Wait().status, 1);
  EXPECT_THAT(machine_.List("System"), ElementsAre());
}

// The copy carries on for the first, and was opened by whoever opened that one: the desktop's file manager is
// a user, the program that runs the tests is not.
TEST_F(Privileges, TheCopyWasOpenedByWhoeverOpenedTheFirstCopy) {
  machine_.AddCommand("pkexec", kGrant);
  constexpr std::string_view kFileManager = "usr/bin/nautilus";
  machine_.Put(kFileManager, AsText(ReadHostFile(BuildFolder() / "stand-in-launcher")));
  std::filesystem::permissions(machine_.Path(kFileManager), std::filesystem::perms(0755));
  for (const std::string_view launcher : {std::string_view(), kFileManager}) {
    const RunResult run =
        StartAsNobody(WithStartupForm(Privileged(Archive().File("System/Tool"))), launcher).Wait();
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find(kStartupFormText) != std::string::npos, !launcher.empty()) << run.errors;
  }
}

TEST_F(Privileges, TheCopyThatQuitsTheOtherApplicationsLeavesTheFirstCopyAlone) {
  machine_.AddCommand("pkexec", kGrant);
  const RunResult run = StartAsNobody(Privileged(Archive().File("System/Tool"))
                                          .Set(OptionBit::kQuitOtherApplications)
                                          .Set(PrefBit::kQuitOthersWithoutAsking))
                            .Wait();
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(OwnerOf("System/Tool"), 0);
}

TEST_F(Privileges, AChildThatNeedsThemStillObeysItsParentAndReportsToIt) {
  machine_.AddCommand("pkexec", kGrant);
  Privileged(Archive().File("System/Tool").FailingStop()).Wizard().WriteTo(machine_.Path("Child.app"));
  EXPECT_EQ(StartAsNobody(Parent()).Wait().status, 1);
  EXPECT_FALSE(machine_.Exists("System/Tool") || machine_.Exists("Before"));

  Privileged(Archive().File("System/Tool")).Wizard().WriteTo(machine_.Path("Child.app"));
  const RunResult run = StartAsNobody(Parent()).Wait();
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(OwnerOf("System/Tool"), 0);
  EXPECT_TRUE(Eventually([&] { return !machine_.Exists(".quennelbry-events-65534"); }));
}

TEST_F(Privileges, AChildThatHasThemIsStoppedWithItsParent) {
  machine_.AddCommand("pkexec", kGrant);
  Privileged(AddEndlessLoop(Archive().File("System/Tool"))).Wizard().WriteTo(machine_.Path("Child.app"));
  RunningInstaller parent = StartAsNobody(Parent());
  ASSERT_TRUE(Eventually([&] { return machine_.Exists("running"); }));
  kill(parent.pid(), SIGTERM);
  EXPECT_EQ(parent.Wait().status, 1);
  EXPECT_FALSE(machine_.Exists("System/Tool"));
}

TEST_F(Privileges, ThatAreRefusedEndTheInstallerWhateverMarkerLiesAbout) {
  machine_.AddCommand("pkexec", "exit 126");
  machine_.Put(kMakerFolder + "/Setup.xtm", "");
  ASSERT_EQ(chown(machine_.Path(kMakerFolder).c_str(), kNobody, kNobody), 0);
  const RunResult run = StartAsNobody(Privileged(Archive().File("Tool"))).Wait();
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("administrator"));
  EXPECT_EQ(machine_.CommandCalls("pkexec").size(), 1);
  EXPECT_FALSE(machine_.Exists("Tool"));
}

TEST_F(Privileges, AreNotOfferedToOthersWhenOnlyAdministratorsMayInstall) {
  machine_.AddCommand("pkexec", kGrant);
  EXPECT_EQ(StartAsNobody(Privileged(Archive()).Set(PrivilegeFlag::kRequireAdministrator)).Wait().status, 1);
  EXPECT_THAT(machine_.CommandCalls("pkexec"), ElementsAre());
}

TEST_F(Privileges, AreNotUsedInPlaceOfAUserWhoCannotBeFound) {
  setenv("PKEXEC_UID", "54321", 1);
  const ScopeExit forget([] { unsetenv("PKEXEC_UID"); });
  const RunResult run = machine_.Install(Privileged(Archive()));
  EXPECT_THAT(machine_.List(TestMachine::kHome), ElementsAre()) << run.errors;
}

TEST_F(Privileges, OnlyTheUserWhoAskedForThemMayDriveTheCopy) {
  machine_.AddCommand("pkexec", "echo $$ >\"$QUENNELBRY_ROOT/pid\"\n" + kGrant);
  RunningInstaller first = StartAsNobody(Privileged(Archive().File("System/Tool")).Wizard());
  EXPECT_EQ(first.Wait().status, 0);
  const pid_t copy = std::stoi(machine_.Read("pid"));

  // Files are still reached as root, so that the private folder keeps nobody out and the credentials decide.
  const auto isHeard = [&](uid_t user, const AppleEvent& event) {
    EXPECT_EQ(seteuid(user), 0);
    setfsuid(0);
    host::Connection connection(ConnectToInstaller(machine_, kNobody, copy), kNoProcess);
    EXPECT_EQ(seteuid(0), 0);
    connection.Send({event, true});
    return connection.Receive(host::Connection::kForever).has_value();
  };
  EXPECT_FALSE(isHeard(kStranger, {kInstallerSuite, kInstallEvent}));
  EXPECT_FALSE(machine_.Exists("System/Tool"));
  EXPECT_TRUE(isHeard(kNobody, {kInstallerSuite, kInstallEvent}));
  EXPECT_TRUE(machine_.Exists("System/Tool"));
  EXPECT_TRUE(isHeard(kNobody, {kCoreEventClass, kAEQuitApplication}));
  EXPECT_TRUE(Eventually([&] { return !machine_.Exists(".quennelbry-events-65534"); }));
}

TEST_F(Privileges, TheUserIsToldWhatThePasswordIsFor) {
  machine_.AddCommand("pkexec", "until [ -e \"$QUENNELBRY_ROOT/answered\" ]; do sleep 0.02; done; exit 126");
  machine_.Write(Privileged(Archive()).Wizard());
  // Only the real ID changes, which is the one that says who has rights.
  ASSERT_EQ(setresuid(kNobody, 0, 0), 0);
  const ScopeExit becomeRoot([] { EXPECT_EQ(setresuid(0, 0, 0), 0); });
  UserDriver user(machine_);
  user.WaitFor("open again");
  user.Screenshot("relaunch");
  machine_.Put("answered", "");
  user.WaitFor("only with");
  user.Click("OK");
  EXPECT_EQ(user.Finish(), 0);
}

// The user may go on without the rights, and the run then still has the installer's data.
TEST_F(Privileges, ThatAreRefusedLeaveTheArchiveToAnInstallerThatGoesOn) {
  machine_.AddCommand("pkexec", "exit 126");
  machine_.Write(Bundle(Archive().File("Tool", "bytes"))
                     .Wizard()
                     .Set(PrivilegeFlag::kRunPrivileged)
                     .Set(PrivilegeFlag::kAskAboutRequirements));
  ASSERT_EQ(setresuid(kNobody, 0, 0), 0);
  const ScopeExit becomeRoot([] { EXPECT_EQ(setresuid(0, 0, 0), 0); });
  UserDriver user(machine_);
  user.WaitFor("only with");
  user.Click("Cancel");
  user.Click("Install");
  user.Settle();
  EXPECT_EQ(machine_.Read("Tool"), "bytes");
}
