#include "archive/install_choices.h"
#include "install/support.h"
#include "platform/core/text_encoding.h"
#include "platform/system/processes.h"
#include "screens/easy_screen.h"
#include "shell/event_suite.h"
#include "shell/run_state.h"
#include "shell/startup_checks.h"
#include "support.h"
#include "support/own_process.h"
#include "support/user_driver.h"

using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const std::string kContents = std::string(TestMachine::kBundle) + "/Contents/";

Bundle OneFile() { return Archive().File("Tool", "bytes"); }

}  // namespace

TEST(Startup, AnUnattendedInstallIsSilentAndLeavesOnlyItsFiles) {
  TestMachine machine;
  std::vector<std::string> expected = machine.List();
  expected.insert(expected.begin(), "Tool");
  const RunResult run = machine.Install(OneFile());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  machine.Remove("Downloads");
  EXPECT_EQ(machine.List(), expected);
}

TEST(Startup, ADamagedBundleGivesAMessageAndACleanEnd) {
  const std::string archive = "InstallerData/Installer.data";
  const std::string resources = "Resources/Installer.rsrc";
  const struct {
    std::string file;
    std::optional<size_t> keptBytes;
  } kDamages[] = {{archive, {}},   {archive, 0},   {archive, 60},
                  {resources, {}}, {resources, 0}, {resources, 300}};
  for (const auto& damage : kDamages) {
    for (const bool unattended : {true, false}) {
      SCOPED_TRACE(damage.file + " " + testing::PrintToString(damage.keptBytes));
      TestMachine machine;
      machine.Write(OneFile().Set(OptionBit::kUnattended, unattended));
      if (damage.keptBytes) {
        fs::resize_file(machine.Path(kContents + damage.file), *damage.keptBytes);
      } else {
        machine.Remove(kContents + damage.file);
      }
      const auto before = machine.Snapshot();
      const RunResult run = machine.Run(TestMachine::kBundle);
      // Without its resources an installer cannot know that it was meant to have a user.
      EXPECT_EQ(run.status, unattended || damage.file == resources ? 1 : 0);
      EXPECT_THAT(run.errors, HasSubstr("damaged"));
      EXPECT_EQ(machine.Snapshot(), before);
    }
  }
}

TEST(Startup, EndsWithoutItsScreensOrItsSettings) {
  TestMachine machine;
  for (const ResID dialog : {1000, 1008}) {
    const RunResult run = machine.Install(OneFile().Wizard().WithoutResource("DLOG"_os, dialog));
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.errors, HasSubstr("-192"));
  }
  const RunResult run = machine.Install(OneFile().WithoutResource("CALL"_os, 1000));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_FALSE(machine.Exists("Tool"));
}

// The file calls fail in an installer forked from this process.
class StartupOfAFailingFileCall : public InAProcessOfItsOwn {};

TEST_F(StartupOfAFailingFileCall, SaysSoOrLeavesTheInstallerWithoutAVolume) {
  constexpr int kMostCalls = 100;
  TestMachine machine;
  machine.Write(OneFile());
  bool lostTheVolume = false;
  for (int call = 1; call <= kMostCalls && !lostTheVolume; ++call) {
    machine.Remove("Tool");
    const RunResult run = machine.Run(TestMachine::kBundle, {.failFileCall = call});
    EXPECT_EQ(run.status, machine.Exists("Tool") ? 0 : 1) << call;
    EXPECT_EQ(run.errors.empty(), run.status == 0) << call;
    lostTheVolume = run.errors.find("1009:1,-35") != std::string::npos;
  }
  EXPECT_TRUE(lostTheVolume);
}

TEST(Startup, RefusesASystemThatIsTooOldAndTellsExternalCode) {
  const struct {
    uint16_t version;
    const char* complaint;
  } kCases[] = {{0x1039, nullptr}, {0x1049, nullptr}, {0x1050, " 10.5 "}, {0x1062, " 10.6.2 "}};
  for (const auto& [version, complaint] : kCases) {
    TestMachine machine;
    Bundle bundle = WithProbe(Archive().Code("Probe.bundle", 0).File("Tool"));
    const RunResult run = machine.Install(bundle.With([version = version](InstallType& settings) {
      settings.minSystemVersion = version;
      settings.cpuRequirement = CpuRequirement::kIntel;
      settings.quitCodeMask.Set(0);
    }));
    EXPECT_EQ(run.status, complaint ? 1 : 0);
    EXPECT_EQ(machine.Exists("Tool"), !complaint);
    EXPECT_THAT(run.errors, testing::AllOf(HasSubstr(complaint ? complaint : ""),
                                           testing::Not(HasSubstr("^")), testing::EndsWith("message 10\n")));
  }
}

TEST(Startup, TheUserMayWaiveARequirement) {
  TestMachine machine;
  Bundle bundle = OneFile().Wizard().Set(PrivilegeFlag::kAskAboutRequirements);
  machine.Write(bundle.With([](InstallType& settings) { settings.minSystemVersion = 0x1050; }));
  UserDriver user(machine);
  user.WaitFor("10.5");
  user.Screenshot("requirement");
  user.Click("Cancel");
  user.Click("Install");
  user.Settle();
  EXPECT_TRUE(machine.Exists("Tool"));
}

TEST(Startup, NobodyWaivesARequirementWhenNobodyIsThere) {
  TestMachine machine;
  Bundle bundle = OneFile().Set(PrivilegeFlag::kAskAboutRequirements);
  EXPECT_EQ(
      machine.Install(bundle.With([](InstallType& settings) { settings.minSystemVersion = 0x1050; })).status,
      1);
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST(Startup, TheStandardLocationFallsBackOnTheUsersApplications) {
  InstallLocHeader applications;
  applications.criteria.Set(Criterion::kApplicationsFolder);
  const Bundle bundle(Archive().DefaultLocation(applications).File("Tool"));
  TestMachine machine;
  machine.Install(bundle);
  EXPECT_THAT(machine.List("home/user/Applications"), testing::ElementsAre("Tool"));
  machine.PutFolder("opt");
  machine.Install(bundle);
  EXPECT_THAT(machine.List("opt"), testing::ElementsAre("Tool"));
}

// Its first byte says whether the user opened the installer, whoever really did; it then has no parent.
class LaunchOverride : public testing::TestWithParam<bool> {};

TEST_P(LaunchOverride, DecidesWhoLaunchedTheInstaller) {
  TestMachine machine;
  machine.Write(OneFile().Wizard().Resource("lffo"_os, 5000, std::string(1, GetParam() ? '\1' : '\0')));
  UserDriver user(machine);
  user.Settle();
  EXPECT_EQ(gLaunchedFromFinder, GetParam());
  EXPECT_EQ(gCallerPSN, kNoProcess);
}

INSTANTIATE_TEST_SUITE_P(, LaunchOverride, testing::Bool());

namespace {

void PutProgram(TestMachine& machine, std::string_view path, std::string_view contents) {
  machine.Put(path, contents);
  fs::permissions(machine.Path(path), fs::perms::owner_all);
}

// A shell script that runs `programs` of the machine, the last of which gets the installer to start.
std::string ScriptRunning(std::initializer_list<std::string_view> programs = {}) {
  std::string script = "#!/bin/sh\n";
  for (const std::string_view program : programs) {
    script.append("\"$QUENNELBRY_ROOT/").append(program) += "\" ";
  }
  return script + "\"$@\"\nexit $?\n";
}

// Each a program that starts the installer. Those of the desktop are copies of a program that only does that.
// Sets an environment variable, or unsets it for nullptr, for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { unsetenv(name_); }

 private:
  const char* name_;
};

void PutLaunchers(TestMachine& machine) {
  const Bytes standIn = ReadHostFile(BuildFolder() / "stand-in-launcher");
  for (const std::string_view desktopProgram :
       {"usr/bin/nautilus", "usr/bin/plasmashell", "usr/bin/xdg-open", "usr/lib/systemd/systemd"}) {
    PutProgram(machine, desktopProgram, AsText(standIn));
  }
  PutProgram(machine, "opt/Builder.app/Contents/MacOS/Builder", AsText(standIn));
  machine.Put("opt/Builder.app/Contents/PkgInfo", "APPLQARX");
  PutProgram(machine, "Downloads/install.sh", ScriptRunning());
  PutProgram(machine, "Downloads/open.sh", ScriptRunning({"usr/bin/xdg-open"}));
  PutProgram(machine, "Downloads/files-open.sh", ScriptRunning({"usr/bin/nautilus", "usr/bin/xdg-open"}));
  // Through a shell started without QUENNELBRY_ROOT, which names it for the installer alone, as one does in a
  // terminal.
  PutProgram(machine, "Downloads/outside.sh",
             "#!/bin/sh\nexec env -u QUENNELBRY_ROOT /bin/sh -c "
             "'QUENNELBRY_ROOT=\"$0\" \"$1\"; exit $?' \"$QUENNELBRY_ROOT\" \"$1\"\n");
}

// One on the machine that speaks our events.
std::optional<ProcessInfoRec> FindInstaller() {
  const std::vector<ProcessInfoRec> processes = GetProcessList();
  const auto found = std::ranges::find_if(processes, [](const ProcessInfoRec& process) {
    return int32_t(process.processNumber) > 0 && process.processNumber != GetCurrentProcess();
  });
  return found != processes.end() ? std::optional(*found) : std::nullopt;
}

// It is asked to quit, which it does once it has started up.
void QuitInstaller() {
  std::optional<ProcessInfoRec> installer;
  ASSERT_TRUE(Eventually([&] { return (installer = FindInstaller()).has_value(); }))
      << "the installer never entered the process list";
  EXPECT_EQ(SendEvent(int32_t(installer->processNumber), "aevt quit"), 0);
}

}  // namespace

// The desktop's file manager, dock or panel and the installer builder open the installer for a user; a shell,
// a script or any other program merely runs it, whatever QUENNELBRY_ROOT it was started with.
TEST(Startup, OnlyWhatTheDesktopLaunchedCountsAsOpenedByTheUser) {
  const struct {
    std::string launcher;
    std::optional<bool> launchOverride;
    bool isUsers;
    const char* terminal = nullptr;  // "held", or "ended" with the shell that held it
  } kLaunches[] = {
      {"usr/bin/nautilus", {}, true},
      {"usr/bin/plasmashell", {}, true},
      {"opt/Builder.app/Contents/MacOS/Builder", {}, true},
      {"Downloads/files-open.sh", {}, true},  // the file manager, by way of xdg-open
      {"Downloads/outside.sh", {}, false},
      {"Downloads/install.sh", {}, false},
      {"Downloads/open.sh", {}, false},  // the script, by way of xdg-open
      {"Downloads/install.sh", true, true},
      {"usr/bin/nautilus", false, false},
      // The service manager takes in what a panel lets go of, and what a shell in a terminal leaves behind.
      {"usr/lib/systemd/systemd", {}, true},
      {"usr/lib/systemd/systemd", {}, false, "held"},
      {"usr/lib/systemd/systemd", {}, false, "ended"},
  };
  for (const auto& launch : kLaunches) {
    SCOPED_TRACE(launch.launcher + " " + testing::PrintToString(launch.launchOverride) + " " +
                 (launch.terminal ? launch.terminal : ""));
    const ScopedVariable terminal("STAND_IN_TERMINAL", launch.terminal);
    TestMachine machine;
    PutLaunchers(machine);
    machine.Write(WithStartupForm(OneFile().Wizard(), launch.launchOverride));
    RunningInstaller installer = machine.Start(TestMachine::kBundle, {.launcher = launch.launcher});
    QuitInstaller();
    const RunResult result = installer.Wait();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors.find(kStartupFormText) != std::string::npos, launch.isUsers) << result.errors;
  }
}

// An installer on several disks hands over to its copy on the hard disk, which was opened by whoever opened
// the installer, although the installer itself launched it.
TEST(Startup, TheCopyOfAnInstallerOnSeveralDisksWasOpenedByWhoeverOpenedTheInstaller) {
  constexpr std::string_view kOnDisk = "Volumes/Disk 1/Setup.app";
  const Archive archive =
      Archive().SegmentSize(100'000).Disk("Disk 1").Disk("Disk 2", kCDROMDisk).File("Tool", Noise(150'000));
  for (const auto& [launcher, isUsers] :
       {std::pair<std::string, bool>{"Downloads/install.sh", false}, {"usr/bin/nautilus", true}}) {
    SCOPED_TRACE(launcher);
    TestMachine machine;
    PutLaunchers(machine);
    WithStartupForm(Bundle(archive).Wizard()).SegmentAt(2, "../Disk 2/data").WriteTo(machine.Path(kOnDisk));
    for (const std::string_view disk : {"Disk 1", "Disk 2"}) machine.LockVolume(disk);

    RunningInstaller first = machine.Start(kOnDisk, {.launcher = launcher});
    EXPECT_EQ(first.Wait().status, 0);
    QuitInstaller();
    EXPECT_TRUE(Eventually([] { return !FindInstaller(); })) << "the copy did not end";
    EXPECT_EQ(first.Errors().find(kStartupFormText) != std::string::npos, isUsers) << first.Errors();
  }
}

TEST(Startup, ABundleWithoutANameIsCalledAfterItsProgram) {
  TestMachine machine;
  machine.Write(OneFile().Wizard().Info("CFBundleName", ""));
  UserDriver user(machine);
  user.Settle();
  EXPECT_EQ(ToUTF8(gArcName), "Installer");
}

TEST(Startup, StartsOnCustomOnlyWhenTheSettingsChooseItEvenNegated) {
  Archive archive;
  archive.Package("Extras").File("Easy").File("Tool").In({1});
  for (const int8_t choice : {int8_t{2}, int8_t{5}, int8_t{-2}, int8_t{-1}}) {
    TestMachine machine;
    machine.Write(Bundle(archive).Wizard().With(
        [=](InstallType& settings) { settings.defaultInstallChoice = choice; }));
    UserDriver user(machine);
    user.Settle();
    EXPECT_EQ(CurrentInstallChoice(), std::abs(choice) == 2 ? gCustomItem : gEasyItem) << int{choice};
  }
}

TEST(Signals, RollAnUnattendedInstallBack) {
  for (const std::string signal : {"TERM", "INT"}) {
    TestMachine machine({{"App/Old", "old"}});
    const auto before = machine.Snapshot();
    const RunResult run = machine.Install(
        Archive().File("App/Old", "new").Script("kill -" + signal + " $PPID").File("App/New"));
    EXPECT_EQ(run.status, 1) << signal;
    EXPECT_EQ(machine.Snapshot(), before);
  }
}

TEST(Signals, KeepAnInstallFromStartingAndEndAWaitingWizard) {
  TestMachine machine;
  Bundle bundle(Archive().Code("Script", kShellScriptCode, 128).File("Tool"));
  bundle.Resource(kShellScriptCode, 128, "kill $PPID");
  bundle.With([](InstallType& settings) { settings.startupCodeMask.Set(0); });
  EXPECT_EQ(machine.Install(bundle).status, 1);
  EXPECT_EQ(machine.Install(bundle.Wizard()).status, 0);
  EXPECT_FALSE(machine.Exists("Tool"));
}
