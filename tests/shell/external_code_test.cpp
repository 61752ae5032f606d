/*
 * Installs bundles that carry external code, which is either a probe plug-in or a shell script,
 * and checks when the code is called, what it is given and how its answer changes the run. What
 * the code writes comes back in the errors of the RunResult, so the tests compare that text, the
 * exit status and the files left behind. Codes are numbered from 0 in the order in which the
 * archive lists them. Those numbers go into the masks of the settings, for messages of the whole
 * run, and into CodeBefore, CodeAfter and CodeDuring, for messages of one entry.
 */
#include <fstream>
#include <sstream>

#include "actions/edit_text.h"
#include "support.h"

using testing::HasSubstr;

namespace {

// At 49 bytes this is longer than the 31 that a classic Mac file name may have. The survey still
// has to report it in full.
constexpr std::string_view kLongName = "A name that is much too long for thirty-one bytes";

// Covers the five messages that the settings select codes for. Those about a single entry are
// chosen on the entry itself.
Bundle& AtEverySettingsMessage(Bundle& bundle, const std::vector<int>& codes) {
  return bundle.With([&](InstallType& settings) {
    settings.startupCodeMask = settings.installButtonCodeMask = settings.installStartCodeMask =
        settings.installEndCodeMask = settings.quitCodeMask = MaskOf<4>(codes);
  });
}

// The numbers of the messages that the probe has traced, each where it first came.
std::vector<int> TracedMessages(const std::string& errors) {
  std::vector<int> messages;
  std::istringstream lines(errors);
  for (std::string line; getline(lines, line);) {
    int message = 0;
    // Other lines are passed over, and a number seen before is dropped: "message 4", "message 4",
    // "message 5" gives 4 and 5. A message that is sent once per file or package therefore counts
    // once.
    if (sscanf(line.c_str(), "message %d", &message) == 1 && std::ranges::count(messages, message) == 0) {
      messages.push_back(message);
    }
  }
  return messages;
}

}  // namespace

TEST(PlugIns, AreCalledAtAllTwelveMessagesInOrder) {
  TestMachine machine;
  Archive archive;
  archive.Code("Probe.BUNDLE", 0).Package("Extras").Checked();
  archive.File("App/Tool", "x").In({0, 1}).CodeBefore({0}).CodeAfter({0});
  archive.Find("App/Tool").CodeDuring({0});
  Bundle bundle(archive);
  // The archive lists only the first of these as a code. The other three have to be found by their
  // names alone.
  for (const char* name :
       {"Probe.BUNDLE", "DynamicXCod.bundle", "PackChangedXcod.bundle", "PostInit.bundle"}) {
    AddProbe(bundle, name);
  }
  const RunResult run = machine.Install(AtEverySettingsMessage(bundle, {0}));
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<int> messages = TracedMessages(run.errors);
  // Message 6 must have come, but its place in the order is not fixed, so it is taken out before
  // the order is compared.
  EXPECT_EQ(std::erase(messages, 6), 1);  // whenever a size is needed
  // Eleven of the twelve are left. Here 4, 5 and 9 come from the file's CodeBefore, CodeAfter and
  // CodeDuring, and 3 and 10 from the end of the install and the quitting.
  EXPECT_THAT(messages, testing::ElementsAre(7, 0, 8, 11, 1, 2, 4, 5, 9, 3, 10));
}

TEST(PlugIns, ReadTheCatalogAndCallBack) {
  TestMachine machine;
  Archive archive;
  archive.Code("Probe.bundle", 0, 0, kProbeSurvey).Code("Probe.bundle", 0, 0, kProbeLog).Package("Extras");
  archive.File("Notes", "is ").CodeAfter({1}).File(kLongName, "12345").Requires({0});
  archive.EditText("Notes", int(EditMode::kAppend), {}, "%Colour%");
  Bundle bundle = WithProbe(archive);
  bundle.Variable("Colour", "red").Resource("TEXT"_os, 1001, "All %Colour%").Log();
  // This requirement is not met, so the file that needs it is listed with "passes 0", though its 5
  // bytes are still reported.
  bundle.Requirement("none"_os, GestaltTest::kEqual, 1);
  bundle.With([](InstallType& settings) { settings.installStartCodeMask.Set(0); });

  const RunResult run = machine.Install(bundle);
  // The first Notes is the file, with the 3 bytes of "is ", and the second is the edit of its
  // text, with 0 bytes. The last line ends in -1 because this installer has variables, but not the
  // one asked for.
  EXPECT_EQ(
      run.errors,
      "version 1000\nresources Installer.rsrc\neasy text All red\npackage Easy Install\npackage Extras\n"
      "item Notes\n  3 bytes, passes 1\nitem " +
          std::string(kLongName) +
          "\n  5 bytes, passes 0\nitem Notes\n  0 bytes, passes 1\nbeyond the last 0\n"
          "variable red\nunknown 0 0 -1\n");
  // The survey read the variable as red, yet the edit appended green, so a value that a plug-in
  // sets at the start of the install reaches the entries after it.
  EXPECT_EQ(machine.Read("Notes"), "is green");
  std::string log = machine.Read("Install Log");
  // The log has two bytes to a character. Without the zero bytes its ASCII text can be searched as
  // a plain string.
  std::erase(log, '\0');
  EXPECT_THAT(log, HasSubstr("Probe was here\r"));
}

TEST(PlugIns, SetAVariableOfAnInstallerWithoutAnyAsIfThatWorked) {
  TestMachine machine;
  Bundle bundle = WithProbe(Archive().Code("Probe.bundle", 0, 0, kProbeSurvey).File("Notes"));
  bundle.With([](InstallType& settings) { settings.installStartCodeMask.Set(0); });
  const RunResult run = machine.Install(bundle);
  // The same call ends in -1 where the installer has variables but lacks this one. With no
  // variables at all it gives 0.
  EXPECT_THAT(run.errors, HasSubstr("\nunknown 0 0 0\n"));
}

TEST(PlugIns, SkipAndRedirectEntries) {
  TestMachine machine;
  Archive archive;
  archive.Code("Probe.bundle", 0, 0, kProbeSkip).Code("Probe.bundle", 0, 0, kProbeRedirect);
  archive.File("App/Skipped").CodeBefore({0}).File("App/Moved", "m").CodeBefore({1}).File("App/Plain");
  EXPECT_EQ(machine.Install(WithProbe(archive)).status, 0);
  // The skipped file is nowhere and the redirected one is in Documents, while the file without a
  // code stays where the archive puts it. The status of 0 above shows that skipping is not a
  // failure.
  EXPECT_THAT(machine.List("App"), testing::ElementsAre("Plain"));
  EXPECT_EQ(machine.Read("home/user/Documents/Moved"), "m");
}

TEST(PlugIns, AStopRollsBackAndOnlyTheEndOfTheRunReachesLaterCodes) {
  TestMachine machine({{"App/Old", "old"}});
  const auto before = machine.Snapshot();
  Archive archive;
  archive.Code("Probe.bundle", 0, 0, kProbeStop).Code("Probe.bundle", 0, 0, kProbeTrace);
  archive.File("App/Old", "new").File("App/Second").CodeAfter({0, 1}).File("App/Third");
  const RunResult run = machine.Install(WithProbe(archive).With([](InstallType& settings) {
    // Both codes are selected at the end as well as after Second. Code 0 stops the run after
    // Second, so code 1 loses its turn there, and the one message it traces is 3, the end of the
    // install.
    settings.installEndCodeMask = MaskOf<4>({0, 1});
  }));
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(TracedMessages(run.errors), testing::ElementsAre(3));
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(PlugIns, AStopBeforeTheRunIsAFailure) {
  // The mask is a pointer to a member, so the same stop is tried at start-up and at the install
  // button. This bundle is no wizard, and the run ends with 1.
  for (const auto mask : {&InstallType::startupCodeMask, &InstallType::installButtonCodeMask}) {
    TestMachine machine;
    Bundle bundle = WithProbe(Archive().Code("Probe.bundle", 0, 0, kProbeStop).File("Tool"));
    EXPECT_EQ(machine.Install(bundle.With([&](InstallType& settings) { (settings.*mask).Set(0); })).status,
              1);
    EXPECT_FALSE(machine.Exists("Tool"));
  }
}

TEST(PlugIns, CanEndAWizardThatOnlyWaits) {
  TestMachine machine;
  Bundle bundle = WithProbe(Archive().Code("Probe.bundle", 0, 0, kProbeStop).File("Tool")).Wizard();
  // In a wizard the same stop at the same message just closes it: the status is 0, though nothing
  // is installed.
  EXPECT_EQ(machine.Install(bundle.With([](InstallType& settings) { settings.installButtonCodeMask.Set(0); }))
                .status,
            0);
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST(PlugIns, EndAWizardThroughItsSettingsButOnlyThoseThatTheyName) {
  TestMachine machine;
  Bundle bundle = WithProbe(Archive().Code("Probe.bundle", 0, 0, kProbeInternals).File("Tool")).Wizard();
  const RunResult run =
      machine.Install(bundle.With([](InstallType& settings) { settings.installButtonCodeMask.Set(0); }));
  EXPECT_EQ(run.status, 0);
  // Comparing the whole text fixes the number and order of the passes as well as what they found.
  EXPECT_EQ(run.errors, "pass 0, reserved null\npass 1, reserved null\n");
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST(PlugIns, ChooseTheLanguageAndTheInstallAndStartIt) {
  TestMachine machine;
  Archive archive;
  archive.Package("Extras").Checked().File("Easy").File("French").In({1}).Languages({1});
  archive.File("English").In({1}).Languages({0});
  Bundle bundle(archive);
  AddProbe(AddProbe(bundle, "DynamicXCod.bundle"), "PostInit.bundle");
  // Nobody clicks here, so the plug-ins have to begin the install themselves, and kNoFinished
  // leaves no last screen to wait on. French alone proves both choices: it needs language 1 and
  // the package, while English needs language 0 and Easy comes with an Easy install.
  machine.Install(
      bundle.Wizard().Set(ScreenFlag::kNoFinished).Set(PrefBit::kAlwaysTestRequirements).Variable("Steer"));
  EXPECT_TRUE(machine.Exists("French"));
  EXPECT_FALSE(machine.Exists("English") || machine.Exists("Easy"));
}

TEST(ExternalCode, ThatIsMissingOrBrokenStopsTheRunUnlessItMayBeSkipped) {
  // The flag isMissing marks code that cannot be called, which stops the run unless
  // kSkipMissingCode is set. The last two are passed over in either case.
  const struct {
    const char* name;
    OSType kind;
    bool isMissing;
  } kCodes[] = {{"Absent.bundle", 0, true},    {"Broken.bundle", 0, true},
                {"NoFactory.bundle", 0, true}, {"Hollow.bundle", 0, true},
                {"Idle.bundle", 0, true},      {"Absent script", kShellScriptCode, true},
                {"Without a kind", 0, false},  {"Compiled script", kAppleScriptCode, false}};
  for (const auto& code : kCodes) {
    for (const bool maySkip : {false, true}) {
      SCOPED_TRACE(code.name);
      TestMachine machine;
      Bundle bundle(Archive().Code(code.name, code.kind, 128).File("Tool").CodeBefore({0}));
      const auto probe = BuildFolder() / "plug-ins/Probe.bundle/Contents";
      // Broken has a good Info.plist but no loadable program, and NoFactory has the program but no
      // Info.plist to name its factory.
      bundle.Copy("PlugIns/Broken.bundle/Contents/Info.plist", probe / "Info.plist");
      bundle.File("PlugIns/Broken.bundle/Contents/MacOS/PlugIn.so", "not a shared object");
      bundle.Copy("PlugIns/NoFactory.bundle/Contents/MacOS/NoFactory", probe / "MacOS/PlugIn.so");
      for (const std::string broken : {"Hollow", "Idle"}) {
        const std::string folder = "PlugIns/" + broken + ".bundle/Contents/";
        std::ifstream plist(probe / "Info.plist");
        std::string info{std::istreambuf_iterator<char>(plist), {}};
        // Hollow and Idle share the probe's program, but their Info.plist names QnHollowFactory or
        // QnIdleFactory instead. The name must occur in the probe's file, since replace throws
        // when find comes back with npos.
        info.replace(info.find("QnPlugInFactory"), std::string_view("QnPlugInFactory").size(),
                     "Qn" + broken + "Factory");
        bundle.File(folder + "Info.plist", info).Copy(folder + "MacOS/PlugIn.so", probe / "MacOS/PlugIn.so");
      }
      // The compiled script does have its resource, so it is its kind that gets it passed over.
      // The absent shell script has the same number but no resource.
      bundle.Resource(kAppleScriptCode, 128, "compiled");
      if (maySkip) bundle.Set(PrefBit::kSkipMissingCode);

      const bool installs = maySkip || !code.isMissing;
      EXPECT_EQ(machine.Install(bundle).status, installs ? 0 : 1);
      EXPECT_EQ(machine.Exists("Tool"), installs);
    }
  }
}

TEST(ExternalCode, WithoutAKindIsPassedOverAndLeavesTheNextCodeItsTurn) {
  TestMachine machine;
  Archive archive;
  archive.Code("Failing", kShellScriptCode, 128).Code("Without a kind", 0);
  archive.Code("Quitting", kShellScriptCode, 129).File("Tool");
  Bundle bundle(archive);
  // Code 0 fails at start-up. At the quit message code 1 comes before code 2, so "quits" is
  // written only if passing over a code without a kind does not end the message.
  bundle.Resource(kShellScriptCode, 128, "exit 3").Resource(kShellScriptCode, 129, "echo quits >&2");
  // The start-up code fails, which asks for a stop that the quit message still carries.
  bundle.With([](InstallType& settings) {
    settings.startupCodeMask = MaskOf<4>({0});
    settings.quitCodeMask = MaskOf<4>({1, 2});
  });
  const RunResult run = machine.Install(bundle);
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(machine.Exists("Tool"));
  EXPECT_THAT(run.errors, HasSubstr("quits\n"));
}

TEST(PlugIns, ThatCouldNotBeLoadedAreLookedForAgainAtTheirNextCall) {
  TestMachine machine;
  const std::filesystem::path late = machine.Path(TestMachine::kBundle) / "Contents/PlugIns/Late.bundle";
  Archive archive;
  archive.Code("Late.bundle", 0, 0, kProbeTrace).File("First").CodeBefore({0});
  // The order of the entries matters: the plug-in is absent before First, this script then copies
  // it into the bundle, and Second calls the same code again.
  archive.Script("mkdir -p '" + late.parent_path().string() + "' && cp -R '" +
                 (BuildFolder() / "plug-ins/Probe.bundle").string() + "' '" + late.string() + "'");
  archive.File("Second").CodeBefore({0});
  const RunResult run = machine.Install(Bundle(archive).Set(PrefBit::kSkipMissingCode));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(machine.Exists("First") && machine.Exists("Second"));
  // One line stands for the one call that got through, the one before Second. The call before
  // First was skipped, which the preference allows.
  EXPECT_EQ(run.errors, "message 4\n");
}

// The entry's name is its own, not the long one on disk, and the variable's value is cut to 255 bytes.
TEST(Scripts, GetLiteralArgumentsFromAPrivateFile) {
  TestMachine machine;
  const std::string name = "\"$(touch pwned)\" `x` \\ é; and a long tail";
  const std::string shortName = "\"$(touch x)\" `x` \\ R\x8Esum\x8E";
  // That is 610 bytes, of which the script gets the first 255: the 10 at the start and 245 times
  // v.
  const std::string variable = "-n '$HOME'" + std::string(600, 'v');
  Archive archive;
  archive.Code("Script", kShellScriptCode, 128, -7).Folder("App").CodeAfter({0});
  archive.File("App/" + name).Named(shortName).CodeBefore({0});
  Bundle bundle(archive);
  bundle.Variable("ShellVar", variable).With([](InstallType& settings) { settings.quitCodeMask.Set(0); });
  // The lines end in a carriage return, as in Mac text. The script prints its arguments with a bar
  // after each, then the modes of its own file and of the folder that holds it, and leaves its
  // path for the check below.
  bundle.Resource(kShellScriptCode, 128,
                  "#!/bin/sh\rprintf '%s|' \"$@\" $(stat -c %a \"$0\" \"${0%/*}\") >&2\recho >&2\r"
                  "echo \"$0\" >\"$QUENNELBRY_ROOT/path\"");

  const RunResult run = machine.Install(bundle);
  const std::string app = machine.Path("App");
  const std::string tail = "|" + variable.substr(0, 255) + "|-7|700|700|\n";
  // The folder comes first, then the file, then the quit message, which belongs to no entry and so
  // has an empty path and name. The parameter -7 and the modes 700 follow in all three.
  EXPECT_EQ(run.errors,
            app + "|App" + tail + app + "/" + name + "|\"$(touch x)\" `x` \\ Résumé" + tail + "|" + tail);
  const std::string path = machine.Read("path");
  // The newline that echo added belongs to the last part of the path, which parent_path drops. The
  // whole folder must be gone, not just the script.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path())) << path;
}

TEST(Scripts, RunAtEveryMessageThatSelectsThemButTheSizeOfASelection) {
  constexpr ResID kScript = 128;
  constexpr int kMessages[] = {0, 1, 2, 3, 4, 5, 9, 10};
  TestMachine machine;
  Archive archive;
  // All the codes are one script, and the parameter of each is the number of its message, which
  // the script gets as $4. Places and messages part from 6 on: code 6, chosen during Tool, prints
  // 9, and code 7, chosen at quitting, prints 10.
  for (const int message : kMessages) archive.Code("Script", kShellScriptCode, kScript, message);
  archive.File("Tool").CodeBefore({4}).CodeAfter({5}).Find("Tool").CodeDuring({6});
  Bundle bundle(archive);
  bundle.Resource(kShellScriptCode, kScript, "echo \"$4\" >&2").With([](InstallType& settings) {
    settings.startupCodeMask = MaskOf<4>({0});
    settings.installButtonCodeMask = MaskOf<4>({1});
    settings.installStartCodeMask = MaskOf<4>({2});
    settings.installEndCodeMask = MaskOf<4>({3});
    settings.quitCodeMask = MaskOf<4>({7});
  });
  const RunResult run = machine.Install(bundle);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "0\n1\n2\n4\n5\n9\n3\n10\n");
}

TEST(Scripts, ThatFailStopTheRun) {
  TestMachine machine;
  Bundle bundle(Archive().Code("Script", kShellScriptCode, 128).File("First").File("Second").CodeAfter({0}));
  EXPECT_EQ(machine.Install(bundle.Resource(kShellScriptCode, 128, "exit 3")).status, 1);
  // First was already installed when the script after Second failed, so its absence shows that the
  // stop undid it.
  EXPECT_FALSE(machine.Exists("First"));
}
