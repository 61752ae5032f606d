/*
 * Builds archives, damages some of them and checks what the catalog loader puts into its global
 * tables or which error it returns. LoadCatalog takes an Archive directly; OpenedInstaller is used
 * where the bundle's file, its volumes or leftover files matter. Callbacks given to WithCatalog
 * and WithSegmentHeaders change the catalog's body or the segment's header before loading. Since
 * results are globals, each check reads the state of the latest load. The later tests cover values
 * that the loader derives, such as sizes, groups, shadow marks and segments.
 */
#include "archive/catalog.h"

#include "archive/catalog_reader.h"
#include "support/loaded_catalog.h"
#include "support/opened_installer.h"

namespace {

using testing::ElementsAre;

// std::invoke accepts a pointer to a member as well as a callable. Results are widened to int64_t,
// so that flags, signed depths and UINT32_MAX all compare with plain numbers.
template <typename Record, typename Field>
std::vector<int64_t> Each(const std::vector<Record>& records, Field field) {
  std::vector<int64_t> values;
  for (const Record& record : records) values.push_back(int64_t(std::invoke(field, record)));
  return values;
}

// Overwrites the catalog's body, from so far behind the first place where the tag stands.
auto Patch(std::string tag, size_t offset, std::string bytes) {
  // The tag must occur in the body. Bytes are overwritten in place, so the length and the position
  // of everything behind them stay the same.
  return [=](Bytes& body) { std::ranges::copy(bytes, body.begin() + AsText(body).find(tag) + offset); };
}

// Gives seven entries in a fixed order that the tests index: 0 the folder App, 1 the long-named
// file, 2 the link, 3 the message, 4 the rename, 5 the text edit, 6 the variable. Packages, codes,
// disks and billboards follow, so that there is one block of each kind to damage.
Archive OneOfEverything() {
  Archive archive;
  archive.File("App/A name that is longer than thirty-one bytes", "data").ResourceFork(AsBytes("fork!"));
  archive.Link("App/Link", "target").Message("Sure?", "Yes", "No").Rename("Old", "New").Text("Rename it?");
  archive.EditText("List", 8, "this", "that", "VAR").SetVariable("VAR", "value");
  archive.Package("Extras")
      .Description("More")
      .Code("Check", kShellScriptCode, 128, 7)
      .Disk("First", kCDROMDisk);
  return archive.Billboards(BillboardMode::kSequence, {{.pictureID = 5}, {.pictureID = 6}});
}

TEST(Catalog, LoadsFromABundleAndLeavesNoTemporaryFile) {
  OpenedInstaller installer(
      OneOfEverything().DefaultLocation("Earlier", TargetKind::kFolder, SearchLocation::kAllVolumes));
  ASSERT_EQ(installer.LoadArchive(), noErr);

  ASSERT_EQ(gnFiles, 7);
  // The file's path brings in the folder App as an entry of its own at depth 0. The two items in
  // it have depth 1, and the actions after them return to 0.
  EXPECT_THAT(Each(gfFiles, &FileItemRec::depth), ElementsAre(0, 1, 1, 0, 0, 0, 0));
  EXPECT_EQ(gfFiles[1].displayName, "A name that is longer than thirty-one bytes");
  // A name too long for the entry's own field is kept in a separate table, and the index leads
  // there. An entry without one, like the link below, has -1.
  EXPECT_EQ(gFriendlyHdl.at(gfFiles[1].friendlyIndex), gfFiles[1].displayName);
  EXPECT_EQ(gfFiles[1].resRefNum, gAppResRefNum);
  EXPECT_EQ(gfFiles[2].fileType, "slnk"_os);
  EXPECT_EQ(gfFiles[2].friendlyIndex, -1);
  EXPECT_EQ(gfFiles[3].okTitle().text(), "Yes");
  EXPECT_EQ(gfFiles[3].cancelTitle().text(), "No");
  EXPECT_EQ(gfFiles[3].actionText().text(), "Sure?");
  EXPECT_EQ(gfFiles[4].secondName, "New");
  EXPECT_EQ(gfFiles[5].editText2().text(), "that");
  EXPECT_FALSE(gfFiles[5].actionText());
  EXPECT_EQ(gfFiles[5].displayName, "VAR");
  EXPECT_EQ(gfFiles[6].displayName, "value");
  EXPECT_EQ(gPackages.at(1).description, "More");
  EXPECT_EQ(gBBRecHdl.at(1).pictureID, 6U);
  EXPECT_EQ(gCodes.at(0).codeValue, 7U);
  EXPECT_EQ(gArcDiskHdl.at(0).archiveID, kArchiveID);
  EXPECT_EQ(gDefInstallLoc.name, "Earlier");
  EXPECT_EQ(gDefInstallLoc.searchLocation(), SearchLocation::kAllVolumes);
  // Whatever is not a folder must lie under Downloads; any other file would be a leftover of the
  // expansion.
  for (const std::string& path : installer.List()) {
    EXPECT_TRUE(path.starts_with("Downloads") || is_directory(installer.Path(path))) << path;
  }
}

TEST(Catalog, ReadsTextsAndEntriesThatOutgrowTheBuffer) {
  // One byte more than two full buffers, so the text cannot be read in a single fill or end
  // exactly at a buffer's edge.
  const std::string text(2 * CatalogReader::kBufferSize + 1, 't');
  Archive archive = Archive().Script(text);
  for (int i = 0; i < 2000; ++i) archive.Rename("From", "To " + std::to_string(i));
  ASSERT_EQ(LoadCatalog(archive), noErr);
  // Compared with == inside EXPECT_TRUE, so that a mismatch does not print the whole text.
  EXPECT_TRUE(gfFiles[0].actionText().text() == text);
  // The script is entry 0, so rename number i is entry i + 1.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(gfFiles[i + 1].secondName, "To " + std::to_string(i));
}

TEST(Catalog, RefusesDamageWithItsCode) {
  // As signed 16-bit counts, these are -1 and 32767.
  const std::string negative = "\xFF\xFF", huge = "\x7F\xFF";
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
    OSErr error;
  } cases[] = {
      {"an entry's tag", Patch("FKWT", 0, "X"), -3},
      {"a name of 32 bytes", Patch("DKWT", 0x52, "\x20"), -4},
      {"a letter of a name", Patch("Link", 0, "P"), -5},
      {"a short string of 32 bytes", Patch("\3New", 0, "\x20"), -6},
      {"the packages' tag", Patch("PACK", 0, "X"), -9},
      {"the billboards' tag", Patch("BBrd", 0, "X"), -10},
      {"the codes' tag", Patch("CODE", 0, "X"), -12},
      {"fewer packages than none", Patch("PACK", 4, negative), -9},
      {"fewer billboards than none", Patch("BBrd", 10, negative), -10},
      {"fewer codes than none", Patch("CODE", 4, negative), -12},
      {"fewer disks than none", Patch("INDN", 4, negative), -39},
      {"more packages than there are", Patch("PACK", 4, huge), -39},
      {"more billboards than there are", Patch("BBrd", 10, huge), -39},
  };
  // Each round starts from a fresh archive with a single damage, so the code returned belongs to
  // that damage alone.
  for (const auto& [what, damage, error] : cases) {
    EXPECT_EQ(LoadCatalog(OneOfEverything().WithCatalog(damage)), error) << what;
  }
  EXPECT_EQ(
      LoadCatalog(Archive().Script("x").With([](FileItemRec& item) { item.finderLocation = UINT32_MAX; })),
      -39);
}

// Cuts the body at each possible length, so an end inside any field or block is met once, and
// expects the same error for all of them.
TEST(Catalog, RefusesEveryShortenedBody) {
  size_t size = 0;
  ASSERT_EQ(LoadCatalog(OneOfEverything().WithCatalog([&](Bytes& body) { size = body.size(); })), noErr);
  // The decrement happens after the test, so the body is one byte short in the first round and
  // empty in the last.
  while (size-- > 0) {
    ASSERT_EQ(LoadCatalog(OneOfEverything().WithCatalog([&](Bytes& body) { body.resize(size); })), -39)
        << size;
  }
}

TEST(Catalog, RefusesDamagedHeaders) {
  OpenedInstaller installer({});
  // The path is relative to the machine, as Read, Put and Remove expect.
  const std::string path = std::string(TestMachine::kBundle) + "/Contents/InstallerData/Installer.data";
  const std::string sound = installer.Read(path);
  // In this file the catalog's header follows the segment's header directly, and the compressed
  // body comes after that.
  constexpr size_t kCatalog = sizeof(SegmentHeader);
  // Works on a copy of the sound file and replaces as many bytes as it writes, so each case has
  // one damage and the original length.
  const auto patched = [&](size_t offset, std::string_view bytes) {
    return std::string(sound).replace(offset, bytes.size(), bytes);
  };
  const std::pair<std::string, OSErr> cases[] = {
      {"", -39},
      {patched(0, "X"), -1},
      {patched(offsetof(SegmentHeader, catalogOffset), "\xFF\xFF\xFF\xFF"), -39},
      {patched(offsetof(SegmentHeader, catalogCRC), "1234"), -5},
      {patched(kCatalog, "X"), -2},
      {patched(kCatalog + offsetof(CatalogHeader, entryCount), "\xFF\xFF"), -3},
      {patched(kCatalog + offsetof(CatalogHeader, compressedLength), "\xFF\xFF\xFF\xFF"), -39},
      {patched(kCatalog + sizeof(CatalogHeader), "\x07\x07"), -9},
  };
  for (const auto& [contents, error] : cases) {
    installer.Put(path, contents);
    EXPECT_EQ(installer.LoadArchive(), error);
  }
  // A file that is gone gives fnfErr, unlike the empty one in the first case, which gives -39.
  installer.Remove(path);
  EXPECT_EQ(installer.LoadArchive(), fnfErr);
}

TEST(Catalog, FindsTheDefaultLocationWithoutADiskBlock) {
  Archive archive = Archive().DefaultLocation("Earlier", TargetKind::kFile, SearchLocation::kAllVolumes);
  archive.WithCatalog([](Bytes& body) {
    // The archive has no disks, so their block is only its header. Erasing that leaves the default
    // location directly behind what comes before.
    const auto disks = body.begin() + AsText(body).find("INDN");
    body.erase(disks, disks + sizeof(BlockHeader));
  });
  ASSERT_EQ(LoadCatalog(archive), noErr);
  EXPECT_EQ(gDefInstallLoc.name, "Earlier");
}

TEST(Catalog, BuildsTheDefaultLocationAsAFindAction) {
  // Each field has a value of its own, so that a mix-up, such as modDate with createDate2, would
  // show in the checks below.
  InstallLocHeader location = {.name = "Earlier",
                               .version = 0x01008000,
                               .dateModes = 0x00040002,
                               .modDate = 100,
                               .createDate = 200,
                               .location = 0x00050006,
                               .version2 = 0x02000000,
                               .modDate2 = 300,
                               .createDate2 = 400};
  // The kind of location travels in the last byte of the state word, and is expected back as the
  // action's locationKind.
  location.stateWord.fourth = uint8_t(LocationKind::kFirstVolumeRoot);
  for (const auto flag : {DefaultSearchFlag::kEnclosingFolder, DefaultSearchFlag::kNoCatalogSearch,
                          DefaultSearchFlag::kIncludeAliases, DefaultSearchFlag::kReportFailure}) {
    location.searchFlags.Set(flag);
  }
  ASSERT_EQ(LoadCatalog(Archive().DefaultLocation(location)), noErr);
  const FileItemRec& find = gDefInstallLoc;
  EXPECT_EQ(find.actionKind(), ActionKind::kFind);
  EXPECT_EQ(find.locationKind, LocationKind::kFirstVolumeRoot);
  // A Find action keeps its flags in the crc field. Setting the four expected ones on an empty
  // record gives the exact value, so an additional flag would fail the comparison too.
  FileItemRec flagged;
  for (const auto flag : {ActionFlag::kReportFailure, ActionFlag::kIncludeAliases,
                          ActionFlag::kNoCatalogSearch, ActionFlag::kEnclosingFolder}) {
    flagged.SetActionFlag(flag);
  }
  EXPECT_EQ(find.crc, flagged.crc);
  EXPECT_EQ(find.levelsUp(), 1);
  // The header's location, 0x00050006, must not be carried over into the action.
  EXPECT_EQ(find.finderLocation, 0U);
  EXPECT_EQ(std::tuple(find.creationOperator(), find.modificationOperator()),
            std::tuple(Comparison::kGreater, Comparison::kLess));
  EXPECT_EQ(std::tuple(find.version.value(), find.secondVersion()), std::tuple(0x01008000U, 0x02000000U));
  EXPECT_EQ(std::tuple(find.modificationDate.value(), find.secondModificationDate()), std::tuple(100U, 300U));
  EXPECT_EQ(std::tuple(find.creationDate.value(), find.secondCreationDate()), std::tuple(200U, 400U));
}

TEST(Catalog, TakesAFoldersCRCFromItsSourceOnlyWhenItIsLinked) {
  // The linked bit, the byte at 0x59, and the source folder's ID.
  const std::pair<std::string, uint32_t> cases[] = {{std::string(1, '\0'), 7}, {"\x40", 0x1234}};
  for (const auto& [folderFlags, crc] : cases) {
    Archive archive = Archive().Folder("A").WithCatalog([&](Bytes& body) {
      Patch("DKWT", offsetof(FolderHeader, folderFlags), folderFlags)(body);
      Patch("DKWT", offsetof(FolderHeader, folderByte59), "\x07")(body);
      Patch("DKWT", offsetof(FolderHeader, sourceFolderID), "\x12\x34")(body);
    });
    // The catalog's checksum is set to 0 so that it does not reject the patched body.
    ASSERT_EQ(LoadCatalog(archive.WithSegmentHeaders([](SegmentHeader& header) { header.catalogCRC = 0; })),
              noErr);
    EXPECT_EQ(gfFiles.at(0).crc, crc);
  }
}

TEST(Catalog, MarksEveryFileStoredOnlyWhenTheSegmentSaysExactlyOne) {
  for (const uint32_t allStored : {1U, 2U}) {
    ASSERT_EQ(
        LoadCatalog(Archive().File("A", "data").Folder("F").WithSegmentHeaders([&](SegmentHeader& header) {
          header.allStored = allStored;
        })),
        noErr);
    // The value 2 is not taken as true: only 1 marks the file. The folder is not marked in either
    // case.
    EXPECT_EQ(gfFiles.at(0).flags.Has(ItemFlag::kStored), allStored == 1);
    EXPECT_FALSE(gfFiles.at(1).flags.Has(ItemFlag::kStored));
  }
}

// From the first candidate volume down in number, whether the others are candidates or not.
TEST(Catalog, ExpandsOnTheFirstVolumeThatTakesItAndGivesUpAfterTheLast) {
  OpenedInstaller installer(Archive().File("A"));
  std::vector<std::pair<VRefNum, std::string>> volumes = {{installer.AddVolume("One"), "One"},
                                                          {installer.AddVolume("Two"), "Two"}};
  // Sorted by volume number from the highest, so the test does not depend on the order in which
  // numbers were given out.
  std::ranges::sort(volumes, std::greater());
  const auto& [higher, lower] = std::pair(volumes[0], volumes[1]);
  installer.LockVolume(higher.second);
  // Only the higher volume is a candidate, and it is locked. The load succeeds by going down to
  // the lower one, which is not in the list.
  gCandidateHdl = {{.vRefNum = higher.first}};
  EXPECT_EQ(installer.LoadArchive(), noErr);
  installer.LockVolume(lower.second);
  EXPECT_EQ(installer.LoadArchive(), nsvErr);
  gCandidateHdl = {};
  EXPECT_EQ(installer.LoadArchive(), nsvErr);
}

TEST(Catalog, SumsFoldersAndPackagesWithoutWrapping) {
  // Two of these add up to 0x180000000, which would wrap to 0x80000000 in 32 bits. The sum has to
  // stop at UINT32_MAX instead.
  const auto huge = [](FileItemRec& file) { file.dataLength = 0xC0000000; };
  Archive archive = Archive().Package("Outer").Package("Inner", 1).Package("Huge");
  archive.File("A/One", "1")
      .In({1})
      .File("A/B/Two", "22")
      .In({2})
      .Delete("A/B/Old")
      .File("A/Four", "4444")
      .In({1, 2});
  archive.Folder("Empty").File("H/1").In({3}).With(huge).File("H/2").In({3}).With(huge);
  ASSERT_EQ(LoadCatalog(archive), noErr);
  // Folder A holds 1 + 2 + 4 bytes, including those in B, and the Delete action in B adds nothing.
  EXPECT_EQ(gfFiles[0].dataLength, 7U);
  EXPECT_EQ(gfFiles[2].dataLength, 2U);
  EXPECT_EQ(gfFiles[6].dataLength, 0U);
  EXPECT_EQ(gfFiles[7].dataLength, UINT32_MAX);
  // Outer counts One, Four and its child's Two: 1 + 4 + 2 = 7, with Four counted once although it
  // is in both packages. Inner has 2 + 4 = 6, and Easy, at index 0, has no file.
  EXPECT_THAT(Each(gPackages, &PackageRec::computedSize), ElementsAre(0, 7, 6, UINT32_MAX));
}

TEST(Catalog, DerivesTheTreeAndTheExclusiveGroups) {
  const auto list = [](PackageRec& package) { package.listPackage = true; };
  Archive archive = Archive().Package("A").Package("A1", 1).Package("A11", 2).Package("A2", 1);
  archive.Separator(true).Package("List").WithPackage(list).Package("L1", 1).Package("L2", 1).WithPackage(
      list);
  ASSERT_EQ(LoadCatalog(archive.Separator().Package("Z")), noErr);
  EXPECT_THAT(Each(gPackages, &PackageRec::disclosure), ElementsAre(0, 2, 2, 0, 0, 0, 1, 0, 2, 0, 0));
  // Index 0 is Easy. Separator(true), at index 5, opens group 1, which runs through List, L1 and
  // L2 until the plain separator at index 9 ends it.
  EXPECT_THAT(Each(gPackages, &PackageRec::exclusiveGroup), ElementsAre(0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0));
  EXPECT_TRUE(gHasAnyChildren);
}

TEST(Catalog, MarksShadowContentsAndGivesCopiesTheirDisk) {
  ASSERT_EQ(
      LoadCatalog(
          Archive().Folder("S").ID(7).Shadow().OnDisk(3).File("S/B/In").File("Out").Folder("C").CopyOf(7)),
      noErr);
  const auto inShadow = [](const FileItemRec& item) {
    return item.shadowFlags.Has(ShadowFlag::kInShadowFolder);
  };
  // Only the file In is marked; neither the shadow folder S nor the folder B between them is.
  EXPECT_THAT(Each(gfFiles, inShadow), ElementsAre(0, 0, 1, 0, 0));
  // C is given no disk itself and takes number 3 from S, the folder with the ID 7 that it copies.
  EXPECT_EQ(gfFiles[4].diskNumber, 3);
}

TEST(Catalog, PutsFoldersAndActionsInTheSegmentOfTheFileBefore) {
  ASSERT_EQ(
      LoadCatalog(
          Archive().Stop().NextSegment().File("A").Stop().NextSegment().File("B").OnDisk(3).Folder("C")),
      noErr);
  // The first Stop has no file before it and gets segment 1. The second follows A into segment 2.
  // C gets 2 as well, A's segment, and not 3 from B, which is on disk 3.
  EXPECT_THAT(Each(gfFiles, &FileItemRec::segmentNumber), ElementsAre(1, 2, 2, 3, 2));
}

}  // namespace
