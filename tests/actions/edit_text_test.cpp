#include "actions/edit_text.h"

#include "action_test.h"
#include "platform/files/host_faults.h"

namespace {

using enum EditMode;

std::string ListOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  PropertyList list;
  for (const auto& [key, value] : entries) list.Set(key, value);
  return std::string(AsText(CFPropertyListCreateXMLData(list)));
}

class EditText : public ActionTest {
 protected:
  static Archive Edit(EditMode mode, std::string_view text1, std::string_view text2 = {}) {
    return Archive().EditText("file", int(mode), text1, text2, "V");
  }
};

TEST_F(EditText, EachModeChangesTheFileOrLeavesItAndSaysWhy) {
  const std::string text = "one two one";
  const std::string list = ListOf({{"key", "value"}});
  const struct {
    std::string before;
    EditMode mode;
    const char *text1, *text2;
    OSErr result;
    std::string after;
  } cases[] = {{text, kPrepend, "", "<", noErr, "<one two one"},
               {"", kAppend, "", ">", noErr, ">"},
               {text, kAppend, "", ">", noErr, "one two one>"},
               {text, kDelete, "one ", "", noErr, "two one"},
               {text, kInsertBefore, "two", "<", noErr, "one <two one"},
               {text, kInsertAfter, "one", ">", noErr, "one> two one"},
               {text, kReplace, "one", "1", noErr, "1 two one"},
               {text, kReplace, "ONE", "1", kTextNotFound, text},
               {text, kReplace, "one", "", paramErr, text},
               {text, EditMode{12}, "one", "1", kUnknownMode, text},
               {list, kAddKey, "new", "é", noErr, ListOf({{"key", "value"}, {"new", "é"}})},
               {list, kAddKey, "key", "x", kKeyExists, list},
               {list, kSetKey, "key", "x", noErr, ListOf({{"key", "x"}})},
               {list, kSetKey, "new", "x", kKeyNotFound, list},
               {list, kRemoveKey, "key", "", noErr, ListOf({})},
               {list, kRemoveKey, "new", "", kKeyNotFound, list},
               {text, kAddKey, "new", "x", kNotAPropertyList, text}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    machine.Put("work/file", c.before);
    EXPECT_EQ(Run(Edit(c.mode, c.text1, c.text2)), c.result);
    EXPECT_EQ(machine.Read("work/file"), c.after);
  }
}

TEST_F(EditText, ReadsTheStartOfAFileOrAKeyIntoAVariable) {
  machine.Put("work/file", std::string(1000, 'x'));
  EXPECT_EQ(Run(Edit(kReadText, "")), noErr);
  EXPECT_EQ(V(), std::string(255, 'x'));

  machine.Put("work/file", ListOf({{"plain", "value"}, {"accented", "é"}}));
  EXPECT_EQ(Run(Edit(kReadKey, "plain")), noErr);
  EXPECT_EQ(Run(Edit(kReadKey, "accented")), kValueNotText);
  EXPECT_EQ(Run(Edit(kReadKey, "absent")), kKeyNotFound);
  EXPECT_EQ(V(), "value");
}

TEST_F(EditText, AFailureIsReportedAndLeavesTheFileAndSuccessKeepsItsAttributes) {
  const std::string list = ListOf({{"key", "value"}});
  for (const EditMode mode : {kSetKey, kReplace, kAppend}) {
    machine.Put("work/file", list);
    machine.PutResourceFork("work/file", AsBytes("fork"));
    SetType("work/file", "TEXT"_os, "ours"_os);
    const FSSpec file = machine.Spec("work/file");
    FSSetPermissions(file, {.userID = 1234, .groupID = 1234, .mode = 0640});
    const FSPermissionInfo before = machine.Info("work/file").permissions;
    Load(Edit(mode, "key", "changed"));

    for (int call = 1;; ++call) {
      host::FailFileCall(call);
      const OSErr err = EditTextFileItem(file, gfFiles[0]);
      host::FailFileCall(0);
      if (err == noErr) break;
      ASSERT_EQ(machine.Read("work/file"), list) << int(mode) << ", call " << call;
    }
    EXPECT_THAT(machine.Read("work/file"), testing::HasSubstr("changed"));
    EXPECT_THAT(machine.List("work"), testing::ElementsAre("file"));
    const CatInfo after = machine.Info("work/file");
    EXPECT_EQ(std::tie(after.permissions.userID, after.permissions.groupID, after.permissions.mode),
              std::tie(before.userID, before.groupID, before.mode));
    EXPECT_EQ(after.finderInfo.fdCreator, "ours"_os);
    EXPECT_EQ(machine.ReadResourceFork("work/file"), "fork");
  }
}

TEST_F(EditText, NeitherALockedFileNorALinkIsChanged) {
  machine.Put("work/real", "text");
  machine.PutLink("work/file", "real");
  HSetFLock(machine.Spec("work/real"));
  const auto before = machine.Snapshot();
  for (const EditMode mode : {kAppend, kPrepend}) {
    EXPECT_EQ(Run(Edit(mode, "", "x")), paramErr);
    EXPECT_EQ(Run(Edit(mode, "", "x").Named("real")), permErr);
  }
  EXPECT_EQ(machine.Snapshot(), before);
}

}  // namespace
