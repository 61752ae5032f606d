// Aliases, catalog search and bundles.
#include <gmock/gmock.h>

#include "platform/files/aliases.h"
#include "platform/files/bundles.h"
#include "platform/files/catalog_search.h"
#include "platform/files/host_volumes.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/files/volumes.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

// Leaves an alias file at path: its resource fork holds one alias resource with ID 0, and kIsAlias
// is set in its Finder flags. The target must exist already, because the result of NewAlias is
// used without a check.
void PutAliasFile(TestMachine& machine, std::string_view path, std::string_view target) {
  ResourceMap map;
  map.Add({rAliasType, 0, *NewAlias(machine.Spec(target))});
  machine.PutResourceFork(path, *map.Serialize());
  FSpSetFinderFlag(machine.Spec(path), kIsAlias);
}

// Runs a search on the boot volume to its end and returns the matches in the order found, as paths
// relative to the machine's root. An error from PBCatSearch ends the loop. A result without a
// value only means that this step found nothing, so the loop goes on.
std::vector<std::string> Search(const TestMachine& machine, const SearchCriteria& criteria,
                                const std::function<void(const FSSpec&)>& act = {}) {
  std::vector<std::string> paths;
  CatalogSearch search(LMGetBootDrive(), criteria);
  while (const Result<std::optional<FSSpec>> match = search.PBCatSearch()) {
    if (!*match) continue;
    paths.push_back(fs::path(*FSRefMakePath(**match)).lexically_relative(machine.root()));
    // Runs after the path has been recorded, since act may delete the match.
    if (act) act(**match);
  }
  return paths;
}

CFBundle BundleWith(TestMachine& machine, const PropertyList& info) {
  machine.Put("Tool.app/Contents/Info.plist", AsText(CFPropertyListCreateXMLData(info)));
  return *CFBundle::Create(machine.Spec("Tool.app"));
}

}  // namespace

TEST(Aliases, FindTheirTargetInANewProcessAfterItsFolderHasMoved) {
  const std::string name = "A name of more than thirty-one characters";
  TestMachine machine({{"Volumes/Disk/a/" + name, ""}});
  const Bytes file = *NewAlias(machine.Spec("Volumes/Disk/a/" + name));
  const Bytes folder = *NewAlias(machine.Spec("Volumes/Disk/a"));
  const Bytes minimal = *NewAliasMinimal(machine.Spec("Volumes/Disk/a"));
  const Bytes root = *NewAlias(machine.Spec("Volumes/Disk"));
  EXPECT_EQ(ResolveAlias(minimal).value_or({}), machine.Spec("Volumes/Disk/a"));
  EXPECT_EQ(ResolveAlias(root).value_or({}), machine.Spec("Volumes/Disk"));

  fs::rename(machine.Path("Volumes/Disk/a"), machine.Path("Volumes/Disk/b"));
  // Dropping what is known about volumes plays the new process: from here the bytes of the alias
  // alone must lead to the target.
  host::ForgetVolumes();
  const FSSpec found = ResolveAlias(file).value_or({});
  EXPECT_EQ(found, machine.Spec("Volumes/Disk/b/" + name));
  EXPECT_EQ(ResolveAlias(folder).value_or({}), machine.Spec("Volumes/Disk/b"));
  // The minimal alias does not survive the renaming of its folder, while the full one made from
  // the same folder does.
  EXPECT_EQ(ResolveAlias(minimal).error(), fnfErr);

  // The error tells how much is gone: fnfErr while the volume is still there, nsvErr once its
  // folder has been removed too.
  machine.Remove("Volumes/Disk/b");
  EXPECT_EQ(ResolveAlias(file).error(), fnfErr);
  machine.Remove("Volumes/Disk");
  EXPECT_EQ(ResolveAlias(file).error(), nsvErr);
  // Cuts the alias at each length from 0 to size - 3. Adding 2 on the left keeps the unsigned
  // arithmetic from wrapping, as size() - 2 could.
  for (size_t length = 0; length + 2 < file.size(); ++length) {
    EXPECT_EQ(ResolveAlias(ToBytes(ByteSpan(file).first(length))).error(), paramErr) << length;
  }
}

TEST(Aliases, AChainOfFilesAndLinksIsFollowedAndARingEnds) {
  TestMachine machine({{"a/target", ""}, {"ring", ""}});
  machine.PutLink("link", "a/target");
  // The chain is alias file, symbolic link, target, so one call has to follow both kinds. The ring
  // is an alias file whose target is itself, which must end in fnfErr instead of going round for
  // ever.
  PutAliasFile(machine, "alias", "link");
  PutAliasFile(machine, "ring", "ring");
  EXPECT_EQ(ResolveAliasFile(machine.Spec("alias")).value_or({}), machine.Spec("a/target"));
  EXPECT_EQ(ResolveAliasFile(machine.Spec("ring")).error(), fnfErr);
}

TEST(CatalogSearch, StaysOnItsVolumeAndFollowsNoLink) {
  TestMachine machine({{"a/Tool", ""}, {"a/b/tool", ""}, {"c/Tool/x", ""}, {"Volumes/Disk/Tool", ""}});
  // The link leads from a back to the machine's root, so a search that followed it would meet the
  // same items again and again.
  machine.PutLink("a/loop", "..");
  EXPECT_THAT(Search(machine, {.name = "TOOL"}), ElementsAre("a/b/tool", "a/Tool"));
  // Folders match only when asked for: c/Tool is missing from the search above, and the two files
  // are missing here.
  EXPECT_THAT(Search(machine, {.folders = true, .name = "TOOL"}), ElementsAre("c/Tool"));
}

TEST(CatalogSearch, TestsEveryCriterion) {
  const std::string longName = "b/A name of more than thirty-one characters";
  TestMachine machine({{"a/one", ""}, {"a/two", ""}, {longName, ""}});
  // The modification dates lie above 2,147,483,647, so they would turn negative in a signed 32-bit
  // number. The two files differ by one second, which shows that both ends of a DateRange belong
  // to it.
  PBSetCatInfoSync(machine.Spec("a/one"), {FInfo{"TEXT"_os, "ttxt"_os}, {}, 100, 3'000'000'000});
  PBSetCatInfoSync(machine.Spec("a/two"), {FInfo{"TEXT"_os, "othr"_os}, {}, 101, 3'000'000'001});
  EXPECT_THAT(Search(machine, {.type = "TEXT"_os, .creator = "othr"_os}), ElementsAre("a/two"));
  EXPECT_THAT(Search(machine, {.created = DateRange{100, 100}}), ElementsAre("a/one"));
  EXPECT_THAT(Search(machine, {.modified = DateRange{3'000'000'001, 3'000'000'001}}), ElementsAre("a/two"));
  // A partial name matches anywhere and in either case: "ONE" is also found in "thirty-one".
  EXPECT_THAT(Search(machine, {.name = "ONE", .partialName = true}), ElementsAre("a/one", longName));
  EXPECT_THAT(Search(machine, {.parent = machine.Folder("b").dirID}), ElementsAre(longName));
  EXPECT_EQ(CatalogSearch(LMGetBootDrive(), {.name = ""}).PBCatSearch().error(), paramErr);
}

TEST(CatalogSearch, GoesOnWhenAMatchIsDeletedWithAllThatItHolds) {
  TestMachine machine({{"a/Old/Old/x", ""}, {"b/Old/x", ""}});
  // Deleting a/Old takes the inner a/Old/Old with it before the search gets there. The search must
  // pass over the loss and still reach b/Old.
  const auto remove = [](const FSSpec& match) { fs::remove_all(*FSRefMakePath(match)); };
  EXPECT_THAT(Search(machine, {.folders = true, .name = "Old"}, remove), ElementsAre("a/Old", "b/Old"));
}

TEST(Bundles, VersionsAreReadAsInAVersionResource) {
  TestMachine machine;
  // The number holds two decimal digits of major version, one digit each for minor and fix, a
  // stage byte and a build byte. So 12.3.4b5 gives 12, 3, 4, 60 and 05, and a version without a
  // stage gets 80. Text that does not fit, such as the two-digit minor version in 1.10, gives 0.
  const std::pair<std::string, uint32_t> cases[] = {
      {"1", 0x01008000}, {"12.3.4b5", 0x12346005}, {"1.2d1", 0x01202001}, {"", 0},           {"100", 0},
      {"1.10", 0},       {"1.0 final", 0},         {"beta", 0},           {"99999999999", 0}};
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(BundleWith(machine, PropertyList().Set("CFBundleVersion", text)).VersionNumber(), number)
        << text;
  }
}

TEST(Bundles, PartsAreFoundInTheUsersLanguageAndOnlyInside) {
  // The strings file holds a comment and an escaped quote, so the parser has to skip the one and
  // unescape the other. Notes exists only in English, so the search must fall back from German to
  // that folder.
  TestMachine machine(
      {{"Tool.app/Contents/Resources/English.lproj/Notes", ""},
       {"Tool.app/Contents/Resources/de.lproj/InfoPlist.strings", "/* a */ Name = \"Ger\\\"ät\";"},
       {"Tool.app/Contents/MacOS/Tool", ""},
       {"Tool.app/Contents/PkgInfo", "APPLtool"},
       {"outside", ""}});
  setenv("LANGUAGE", "de_AT", 1);
  const CFBundle bundle = BundleWith(machine, PropertyList().Set("Name", std::string("Tool")));
  EXPECT_EQ(bundle.LocalizedInfoString("Name"), "Ger\"ät");
  EXPECT_EQ(bundle.FindResource("Notes").value_or({}),
            machine.Spec("Tool.app/Contents/Resources/English.lproj/Notes"));
  // The property list names no executable here, and Tool is found all the same.
  EXPECT_EQ(bundle.Executable().value_or({}).name, "Tool");
  EXPECT_EQ(bundle.PackageInfo().creator, "tool"_os);
  // Three steps up from Contents/MacOS lead to the file "outside", which does exist. The error
  // therefore comes from the name leaving the bundle and not from a missing file.
  const auto escaping = PropertyList().Set("CFBundleExecutable", std::string("../../../outside"));
  EXPECT_EQ(BundleWith(machine, escaping).Executable().error(), bdNamErr);
}
