#include "install/support.h"
#include "platform/core/byte_stream.h"
#include "platform/core/property_list.h"
#include "support/user_driver.h"

namespace {

using enum ReplaceRule;

TEST(ReplaceRules, CompareTheEntryWithTheItemOnDisk) {
  // Whether an item that is older than the entry, as old, and newer is replaced.
  const std::pair<ReplaceRule, std::string_view> cases[] = {
      {kIfNewer, "ynn"}, {kIfNewerOrSame, "yyn"},       {kIfOlderOrSame, "nyy"}, {kIfOlder, "nny"},
      {kAlways, "yyy"},  {kOnlyExistingIfNewer, "ynn"}, {kNever, "nnn"},         {ReplaceRule(12), "nnn"},
  };
  for (const ReplaceBasis basis :
       {ReplaceBasis::kModificationDate, ReplaceBasis::kCreationDate, ReplaceBasis::kVersion}) {
    TestMachine machine;
    Archive archive;
    std::map<std::string, std::string> expected;
    for (const auto& [rule, replaced] : cases) {
      for (int age = 0; age < 3; ++age) {
        const std::string path = "App/rule " + std::to_string(int(rule)) + " age " + std::to_string(age);
        const auto value = [&](ReplaceBasis of) { return kArchiveDate + (of == basis ? age - 1 : 1 - age); };
        machine.Put(path, "n");
        machine.PutResourceFork(
            path, ForkWith({{"vers"_os, 1, ByteWriter().U32(value(ReplaceBasis::kVersion)).bytes()}}));
        SetDates(machine, path, value(ReplaceBasis::kCreationDate), value(ReplaceBasis::kModificationDate));
        archive.File(path, "y").Version(kArchiveDate).Replace(rule, basis);
        expected[path] = replaced[age];
      }
    }
    ASSERT_THAT(machine.Install(archive), Succeeded());
    for (const auto& [path, contents] : expected) {
      EXPECT_EQ(machine.Read(path), contents) << path << " by " << int(basis);
    }
  }
}

TEST(ReplaceRules, SpecialCases) {
  TestMachine machine({{"App/same", "old"}, {"App/longer", "older"}, {"App/final", "old"}});
  for (const char* path : {"App/same", "App/longer"}) SetDates(machine, path, kArchiveDate, kArchiveDate);
  machine.PutResourceFork("App/final", ForkWith({{"vers"_os, 1, {1, 0, 0x80, 3}}}));
  Archive archive;
  archive.File("App/same", "new").Type(0, 0).FinderFlags(kHasBeenInited).Replace(kIfDifferent);
  archive.File("App/longer", "new").Type(0, 0).Replace(kIfDifferent);
  archive.File("App/final", "new").Version(0x01008000).Replace(kIfNewer, ReplaceBasis::kVersion);
  archive.File("App/missing", "new").Replace(kOnlyExistingIfNewer);
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_EQ(machine.Read("App/same"), "old");
  EXPECT_EQ(machine.Read("App/longer"), "new");
  EXPECT_EQ(machine.Read("App/final"), "new");
  EXPECT_FALSE(machine.Exists("App/missing"));
}

TEST(ReplaceRules, KeptItemGetsTheFirstFreeNumber) {
  const std::string thirty(30, 'n'), forty(40, 'n');
  TestMachine machine({{"A", "old"}, {"A.1", "older"}, {thirty, "old"}, {forty, "old"}});
  Archive archive;
  for (const std::string& name : {std::string("A"), thirty, forty}) {
    archive.File(name, "new").Replace(kAlways, ReplaceBasis::kModificationDate, ReplaceFlags::kKeepOldItem);
  }
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_EQ(machine.Read("A") + machine.Read("A.1") + machine.Read("A.2"), "newolderold");
  EXPECT_EQ(machine.Read(thirty.substr(0, 28) + ".1"), "old");
  EXPECT_EQ(machine.Read(forty + ".1"), "old");
}

TEST(ReplaceRules, PackageIsReplacedOrKeptWhole) {
  TestMachine machine({{"New.app/stale", ""}, {"Kept.app/stale", ""}, {"Folder/stale", ""}});
  Archive archive;
  archive.Folder("New.app").FinderFlags(kHasBundle).File("New.app/fresh");
  archive.Folder("Kept.app").FinderFlags(kHasBundle).Replace(kNever).File("Kept.app/fresh");
  archive.File("Folder/fresh");
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_THAT(machine.List("New.app"), ElementsAre("fresh"));
  EXPECT_THAT(machine.List("Kept.app"), ElementsAre("stale"));
  EXPECT_THAT(machine.List("Folder"), ElementsAre("fresh", "stale"));
}

TEST(ReplaceRules, PackageIsComparedByTheVersionOfTheBundleOnDisk) {
  // By name: the existing bundle's version, and whether version 2.0 replaces it.
  const std::tuple<std::string_view, std::string_view, std::string_view, bool> cases[] = {
      {"Older.app", "CFBundleVersion", "1.0", true},
      {"Newer.app", "CFBundleVersion", "3.0", false},
      {"Same.app", "CFBundleVersion", "2.0", false},  // taken as the final build of 2.0 on both sides
      {"Short.app", "CFBundleShortVersionString", "1.5", true},
      {"Later.app", "CFBundleShortVersionString", "2.0.1", false},
      {"Unversioned.app", "CFBundleName", "Tool", true},
  };
  TestMachine machine({{"Plain/stale", ""}});
  Archive archive;
  for (const auto& [name, key, version, replaced] : cases) {
    PropertyList info;
    info.Set(std::string(key), std::string(version));
    machine.Put(std::string(name) + "/Contents/Info.plist", AsText(CFPropertyListCreateXMLData(info)));
    archive.Folder(name)
        .FinderFlags(kHasBundle)
        .Version(0x02008000)
        .Replace(kIfNewer, ReplaceBasis::kVersion);
    archive.File(std::string(name) + "/fresh");
  }
  archive.Folder("Plain")
      .FinderFlags(kHasBundle)
      .Version(0x02008000)
      .Replace(kIfNewer, ReplaceBasis::kVersion);
  archive.File("Plain/fresh");
  ASSERT_THAT(machine.Install(archive), Succeeded());
  for (const auto& [name, key, version, replaced] : cases) {
    EXPECT_EQ(machine.Exists(std::string(name) + "/Contents/Info.plist"), !replaced) << name;
    EXPECT_EQ(machine.Exists(std::string(name) + "/fresh"), replaced) << name;
  }
  EXPECT_THAT(machine.List("Plain"), ElementsAre("fresh"));
}

TEST(ReplaceRules, DamagedFileOfAPackageGetsItsOldItemOutOfTheOldPackage) {
  TestMachine machine({{"Tool.app/bin/tool", "old"}, {"Tool.app/stale", ""}});
  const auto before = machine.Snapshot();
  Archive archive;
  archive.Folder("Tool.app").FinderFlags(kHasBundle).File("Tool.app/bin/tool", "new").WrongCRC();
  archive.File("Tool.app/bin/added", "new").WrongCRC().File("Tool.app/fresh");
  machine.Install(Archive(archive).FailingStop());
  EXPECT_EQ(machine.Snapshot(), before);

  machine.Install(archive);
  EXPECT_THAT(machine.List("Tool.app"), ElementsAre("bin", "bin/tool", "fresh"));
  EXPECT_EQ(machine.Read("Tool.app/bin/tool"), "old");
}

TEST(ReplaceRules, WithNobodyToAskTheOldItemStays) {
  TestMachine machine({{"asks", "old"}, {"refused", "old"}});
  Archive archive;
  archive.File("asks", "new").Replace(kAsk);
  archive.File("refused", "new")
      .Replace(kNever, ReplaceBasis::kModificationDate, ReplaceFlags::kAskWhenRefused);
  EXPECT_THAT(machine.Install(archive).errors, HasSubstr("“asks” already exists"));
  EXPECT_EQ(machine.Read("asks") + machine.Read("refused"), "oldold");
}

TEST(ReplaceRules, UserAnswersForEachItemOrForAll) {
  TestMachine machine({{"1", "old"}, {"2", "old"}, {"3", "old"}, {"4", "old"}, {"5", "old"}});
  Archive archive;
  archive.File("1", "new").Replace(kIfNewer, ReplaceBasis::kModificationDate, ReplaceFlags::kAskWhenRefused);
  for (const char* name : {"2", "3", "4", "5"}) archive.File(name, "new").Replace(kAsk);
  machine.Write(Bundle(archive).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("is not older");
  user.Screenshot("replace question");
  user.Click("Replace");
  user.WaitFor("“2” already exists");
  user.Screenshot("replace alert");
  for (const char* answer : {"Keep", "Replace", "Replace All", "Quit"}) user.Click(answer);
  EXPECT_EQ(user.Finish(), 0);

  std::string contents;
  for (const char* name : {"1", "2", "3", "4", "5"}) contents += machine.Read(name) + " ";
  EXPECT_EQ(contents, "new old new new new ");
}

TEST(ReplaceRules, LosersOfClashesBetweenFilesAndFoldersComeBackAfterAFailure) {
  TestMachine machine({{"App/was a folder/inner", "old"}, {"App/was a file", "old"}});
  const auto before = machine.Snapshot("App");
  machine.Write(
      Bundle(Archive().File("App/was a folder").File("App/was a file/inner").FailingStop()).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Replace the folder");
  user.Click("Replace");
  user.WaitFor("Replace the file");
  EXPECT_FALSE(machine.Info("App/was a folder").isFolder);
  user.Click("Replace");
  user.WaitFor("could not be installed");
  user.Screenshot("install failed");
  user.Click("OK");
  EXPECT_TRUE(user.IsEnabled("Install"));
  EXPECT_EQ(machine.Snapshot("App"), before);
}

}  // namespace
