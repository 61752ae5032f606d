#include "screens/text_output.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "archive/catalog.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "platform/files/host_faults.h"
#include "shell/settings.h"
#include "support/test_machine.h"

namespace {

using testing::ElementsAre;

// A save made while no installer has run, as in a process of its own. An earlier test's catalog would have
// the copy look for a click on Stop in the event loop, which only the program's thread may run, and a run
// that was stopped would stop the copy.
class SavingADocument : public testing::Test {
 protected:
  void SetUp() override {
    gfFiles.clear();
    gnFiles = 0;
    gAbortErr = noErr;
  }
};

TEST_F(SavingADocument, CopiesAFileOrAPackageUnderItsWholeName) {
  TestMachine machine({{"in/ReadMe.pdf", "pages"},
                       {"in/ReadMe.rtfd/TXT.rtf", "text"},
                       {"in/ReadMe.rtfd/a.png", "a"},
                       {"out/Old.rtfd/TXT.rtf", "old"},
                       {"out/Old.rtfd/b.png", "b"}});
  const FolderID out = machine.Folder("out");
  const std::string longName = "Прочти меня, before you install the software.pdf";
  EXPECT_EQ(DoFSRefSave(machine.Spec("in/ReadMe.pdf"), out, FromUTF8(longName)), noErr);
  EXPECT_EQ(DoFSRefSave(machine.Spec("in/ReadMe.rtfd"), out, u"Old.rtfd"), noErr);
  EXPECT_EQ(DoFSRefSave(std::nullopt, out, u"Empty"), noErr);

  EXPECT_THAT(machine.List("out"),
              ElementsAre("Empty", "Old.rtfd", "Old.rtfd/TXT.rtf", "Old.rtfd/a.png", longName));
  EXPECT_EQ(machine.Read("out/" + longName), "pages");
  EXPECT_EQ(machine.Read("out/Old.rtfd/TXT.rtf"), "text");
  EXPECT_EQ(machine.Info("out/Empty").permissions.mode & kModePermissionBits, 0777);
}

TEST_F(SavingADocument, NeverReplacesAnOrdinaryFolder) {
  TestMachine machine({{"in/ReadMe.rtfd/TXT.rtf", "text"}, {"out/Letters/one", "dear"}});
  const auto before = machine.Snapshot();
  EXPECT_EQ(DoFSRefSave(machine.Spec("in/ReadMe.rtfd"), machine.Folder("out"), u"Letters"), dupFNErr);
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST_F(SavingADocument, IsDoneWithTheRightsOfTheConsoleUser) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can act as other users.";
  constexpr uid_t kNobody = 65534;
  TestMachine machine({{"in/License.txt", "terms"}, {"etc/passwd", "root's own"}});
  ASSERT_EQ(chown(machine.Path(TestMachine::kHome).c_str(), kNobody, kNobody), 0);
  setenv("PKEXEC_UID", std::to_string(kNobody).c_str(), 1);
  gInstallType.privilegeFlags.Set(PrivilegeFlag::kRunPrivileged);
  const ScopeExit forgetUser([] {
    unsetenv("PKEXEC_UID");
    gInstallType.privilegeFlags.Set(PrivilegeFlag::kRunPrivileged, false);
  });

  const FSSpec document = machine.Spec("in/License.txt");
  EXPECT_EQ(DoFSRefSave(document, machine.Folder(TestMachine::kHome), u"Licence"), noErr);
  EXPECT_EQ(machine.Info("home/user/Licence").permissions.userID, kNobody);
  EXPECT_NE(DoFSRefSave(document, machine.Folder("etc"), u"passwd"), noErr);
  EXPECT_EQ(machine.Read("etc/passwd"), "root's own");
}

TEST_F(SavingADocument, KeepsTheOldFileWhicheverCallFails) {
  TestMachine machine({{"in/License.txt", "new"}});
  const FSSpec document = machine.Spec("in/License.txt");
  int failures = 0;
  for (int call = 1, made = 1; call <= made; ++call) {
    const std::string folder = "out" + std::to_string(call);
    machine.Put(folder + "/Licence", "old");
    const FolderID out = machine.Folder(folder);

    host::FailFileCall(call, dskFulErr);
    const OSErr err = DoFSRefSave(document, out, u"Licence");
    made = host::FileCallCount();
    host::FailFileCall(0, noErr);

    EXPECT_EQ(machine.Read(folder + "/Licence"), err == noErr ? "new" : "old") << call;
    if (err == noErr) continue;
    EXPECT_THAT(machine.List(folder), ElementsAre("Licence")) << call;
    ++failures;
  }
  EXPECT_GT(failures, 3);
}

}  // namespace
