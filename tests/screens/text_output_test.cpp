#include "screens/text_output.h"

#include <gmock/gmock.h>

#include "platform/files/host_faults.h"
#include "support/test_machine.h"

namespace {

using testing::ElementsAre;

TEST(SavingADocument, CopiesAFileOrAPackageUnderItsWholeName) {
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
}

TEST(SavingADocument, NeverReplacesAnOrdinaryFolder) {
  TestMachine machine({{"in/ReadMe.rtfd/TXT.rtf", "text"}, {"out/Letters/one", "dear"}});
  const auto before = machine.Snapshot();
  EXPECT_EQ(DoFSRefSave(machine.Spec("in/ReadMe.rtfd"), machine.Folder("out"), u"Letters"), dupFNErr);
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(SavingADocument, KeepsTheOldFileWhicheverCallFails) {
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
