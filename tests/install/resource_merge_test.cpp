#include "install/resource_merge.h"

#include <gmock/gmock.h>

#include "archive/file_item.h"
#include "common/results.h"
#include "install/desktop_icons.h"
#include "platform/core/byte_stream.h"
#include "platform/core/property_list.h"
#include "platform/files/aliases.h"
#include "platform/files/resources.h"
#include "screens/candidate_volumes.h"
#include "support/test_machine.h"

using testing::UnorderedElementsAreArray;

namespace {

using Resources = std::vector<Resource>;
constexpr MergeOptions kReplace = {.replaceExisting = true};

ResourceMap MapOf(const Resources& resources) {
  ResourceMap map;
  for (const Resource& resource : resources) map.Add(resource);
  return map;
}

Resource Text(OSType type, ResID id, std::string_view text, std::string name = {}, uint8_t attributes = 0) {
  return {type, id, ToBytes(text), std::move(name), attributes};
}

Bytes Words(std::initializer_list<int> words) {
  ByteWriter data;
  for (const int word : words) data.U16(word);
  return data.bytes();
}

// Each entry is a size, a style and a font's ID. A width table follows them.
Resource Family(ResID id, std::string name, std::initializer_list<int> entries) {
  ByteWriter data;
  data.U16(0).U16(id).Zeros(12).U32(54 + 2 * entries.size()).Zeros(32).U16(entries.size() / 3 - 1);
  return {"FOND"_os, id, data.Append(Words(entries)).Append(AsBytes("widths")).bytes(), std::move(name)};
}

ResID Owned(int owner, int number) { return static_cast<ResID>(0xC000 | owner << 5 | number); }

// A text of odd length, a disabled icon, and a picture that nobody owns.
Resource ItemList(int owner) {
  ByteWriter data;
  data.U16(2).Zeros(12).U8(8).String("odd").AlignToWord();
  data.Zeros(12).U8(0x80 | 32).U8(2).U16(Owned(owner, 3)).Zeros(12).U8(64).U8(2).U16(128);
  return {"DITL"_os, Owned(owner, 1), data.bytes()};
}

Resources Accessory(int owner, const std::string& name) {
  return {Text("DRVR"_os, owner, "code", name),
          {"DLOG"_os, Owned(owner, 0), ByteWriter().Zeros(18).U16(Owned(owner, 1)).bytes()},
          {"MBAR"_os, Owned(owner, 0), Words({2, Owned(owner, 2), 128})},
          ItemList(owner)};
}

Resources operator+(Resources a, const Resources& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Resources Merged(const Resources& source, const Resources& destination, MergeKind kind, MergeOptions options,
                 OSErr expected = noErr) {
  ResourceMap map = MapOf(destination);
  EXPECT_EQ(CopyResources(MapOf(source), map, kind, options).error, expected);
  return map.resources();
}

std::string OutputOf(const std::string& command) {
  const std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  for (int byte; (byte = fgetc(pipe.get())) != EOF;) output += static_cast<char>(byte);
  return output;
}

}  // namespace

TEST(ResourceMerge, RawResourcesReplaceOnlyWhenAsked) {
  const Resource old = Text("STR "_os, 1, "old", "", resProtected), kept = Text("STR "_os, 2, "kept");
  const Resource fresh = Text("STR "_os, 1, "new", "name", 0x20), added = Text("ICON"_os, 1, "added");
  EXPECT_THAT(Merged({fresh, added}, {old, kept}, MergeKind::kRawResources, {}),
              UnorderedElementsAreArray({old, kept, added}));
  EXPECT_THAT(Merged({fresh, added}, {old, kept}, MergeKind::kRawResources, kReplace),
              UnorderedElementsAreArray({fresh, kept, added}));
  EXPECT_EQ(Merged({fresh}, {old}, MergeKind(4), kReplace, kSkipped), Resources{old});
}

TEST(ResourceMerge, TheSystemKeepsItsVersionAndTheNumbersOfItsFunctionKeys) {
  EXPECT_EQ(Merged({Text("vers"_os, 1, "new"), Text("FKEY"_os, 5, "new", "Key")},
                   {Text("FKEY"_os, 8, "old", "Key")}, MergeKind::kRawResources,
                   {.replaceExisting = true, .systemMode = true}),
            Resources{Text("FKEY"_os, 8, "new", "Key")});
}

TEST(ResourceMerge, ANewFamilyGetsFreeIDs) {
  const Resources other = {Family(5, "Other", {9, 0, 300}), Text("NFNT"_os, 300, "other")};
  const Resources source = {Family(5, "Sans", {0, 0, 300, 12, 0, 300}), Text("sfnt"_os, 300, "outline"),
                            Text("FONT"_os, 300, "12")};
  EXPECT_THAT(Merged(source, other, MergeKind::kFonts, {}),
              UnorderedElementsAreArray(other + Resources{Family(128, "Sans", {0, 0, 300, 12, 0, 128}),
                                                          Text("sfnt"_os, 300, "outline"),
                                                          Text("NFNT"_os, 128, "12")}));
}

TEST(ResourceMerge, AFamilyGainsWhatItLacksInOrder) {
  const Resources source = {Family(7, "Sans", {9, 1, 20, 12, 0, 21}), Text("NFNT"_os, 20, "9 bold"),
                            Text("NFNT"_os, 21, "new 12")};
  const Resources old = {Family(5, "Sans", {9, 0, 10, 12, 0, 11}), Text("NFNT"_os, 10, "9"),
                         Text("NFNT"_os, 11, "12")};
  const Resources both = {Family(5, "Sans", {9, 0, 10, 9, 1, 20, 12, 0, 11}), old[1], source[1]};
  EXPECT_THAT(Merged(source, old, MergeKind::kFonts, {}),
              UnorderedElementsAreArray(both + Resources{old[2]}));
  EXPECT_THAT(Merged(source, old, MergeKind::kFonts, kReplace),
              UnorderedElementsAreArray(both + Resources{Text("NFNT"_os, 11, "new 12")}));
}

TEST(ResourceMerge, AMissingFontOrDamagedFamilyLeavesTheTargetAlone) {
  const Resource family = Family(5, "Sans", {9, 0, 10, 12, 0, 11});
  const Resources sound = MapOf({family, Text("NFNT"_os, 10, "9"), Text("NFNT"_os, 11, "12")}).resources();
  EXPECT_EQ(Merged({family, sound[1]}, sound, MergeKind::kFonts, kReplace, resNotFound), sound);
  for (size_t length = 0; length < 66; ++length) {
    Resources damaged = sound;
    damaged[0].data.resize(length);
    EXPECT_EQ(Merged(damaged, sound, MergeKind::kFonts, kReplace, mapReadErr), sound);
    EXPECT_EQ(Merged(sound, damaged, MergeKind::kFonts, kReplace, mapReadErr), damaged);
  }
}

TEST(ResourceMerge, AnAccessoryIsRenumberedWithAllThatItOwns) {
  const Resources clock = Accessory(12, "Clock");
  const Resources old = clock + Accessory(20, "Notes") + Resources{Text("STR "_os, Owned(20, 9), "stale")};
  EXPECT_THAT(Merged(Accessory(15, "Notes"), old, MergeKind::kDeskAccessories, {}),
              UnorderedElementsAreArray(old));
  EXPECT_THAT(Merged(Accessory(15, "Notes"), old, MergeKind::kDeskAccessories, kReplace),
              UnorderedElementsAreArray(clock + Accessory(13, "Notes")));
}

TEST(ResourceMerge, AnAccessoryThatIsDamagedOrHasNoRoomLeavesTheTargetAlone) {
  const Resources old = Accessory(12, "Notes");
  for (size_t part = 1; part < old.size(); ++part) {
    for (Resources damaged = Accessory(15, "Notes"); !damaged[part].data.empty();) {
      damaged[part].data.pop_back();
      EXPECT_EQ(Merged(damaged, old, MergeKind::kDeskAccessories, kReplace, mapReadErr), old);
    }
  }
  Resources full;
  for (ResID id = 12; id <= 26; ++id) full.push_back(Text("DRVR"_os, id, "", std::to_string(id)));
  EXPECT_EQ(Merged(old, full, MergeKind::kDeskAccessories, kReplace, kNoFreeDriverID), full);
}

TEST(ResourceMerge, OtherProgramsReadTheMergedFork) {
  TestMachine machine({{"file", "data"}});
  const Resources merged =
      Merged({Text("STR "_os, 1, "new", "name"), Text("ICON"_os, -3, "icon")},
             {Text("STR "_os, 1, "old"), Text("STR "_os, 2, "kept")}, MergeKind::kRawResources, kReplace);
  ASSERT_EQ(WriteResourceFork(machine.Spec("file"), MapOf(merged)), noErr);
  machine.Put("read.py", R"(
import io, json, subprocess
from fontTools.misc.macRes import ResourceReader
entry, = json.loads(subprocess.check_output(["lsar", "-json", "._file"]))["lsarContents"]
start = entry["XADDataOffset"]
fork = ResourceReader(io.BytesIO(open("._file", "rb").read()[start:start + entry["XADFileSize"]]))
print(bool(entry["XADIsResourceFork"]), sorted((r.type, r.id, r.name, r.data) for t in fork.types for r in fork[t]))
)");
  EXPECT_EQ(OutputOf("cd '" + machine.root().string() + "' && /usr/bin/python3 read.py"),
            "True [('ICON', -3, None, b'icon'), ('STR ', 1, 'name', b'new'), ('STR ', 2, None, b'kept')]\n");
}

class DesktopIcons : public testing::Test {
 protected:
  static constexpr OSType kCreator = "tool"_os;

  // The icons 128 to 130 and the references 128 and 129, under the local IDs from 0.
  static Bytes SoundBundle() {
    ByteWriter data;
    data.U32(kCreator).Append(Words({0, 1})).U32("ICN#"_os).Append(Words({2, 0, 128, 1, 129, 2, 130}));
    return data.U32("FREF"_os).Append(Words({1, 0, 128, 1, 129})).bytes();
  }

  void Register(const Bytes& bundle, bool hasDatabase = true) {
    machine_.PutResourceFork("Tool", *MapOf({{"BNDL"_os, 128, bundle},
                                             Text("FREF"_os, 128, "APPL"),
                                             Text("FREF"_os, 129, "TEXT"),
                                             {"ICN#"_os, 128, Bytes(256, 1)},
                                             {"ICN#"_os, 129, Bytes(255, 2)},
                                             {"ics8"_os, 129, Bytes(256, 3)},
                                             {"ICN#"_os, 130, Bytes(256, 4)}})
                                          .Serialize());
    const FSSpec file = machine_.Spec("Tool");
    gCandidateHdl = {{.vRefNum = file.vRefNum, .hasDesktopDB = hasDatabase}};
    gNumDrives = 1;
    FileItemRec item{.fileType = "APPL"_os, .finderFlags = kHasBundle | kHasBeenInited};
    AddIcons2DeskTop2(item, file);
  }

  // A record of the volume's database, as the host keeps it on disk: keyed by the creator, and for an icon by
  // the file type and the kind of icon as well.
  std::optional<Bytes> Record(const std::string& key) const {
    if (!machine_.Exists(".Desktop DB")) return std::nullopt;
    const auto database = CFPropertyListCreateFromXMLData(AsBytes(machine_.Read(".Desktop DB")));
    const PropertyList* value = database ? database->Find(key) : nullptr;
    if (!value || !value->As<Bytes>()) return std::nullopt;
    return *value->As<Bytes>();
  }

  Result<FSSpec> Application() const {
    const std::optional<Bytes> alias = Record("application tool");
    if (!alias) return Failure(fnfErr);
    return ResolveAlias(*alias);
  }

  std::optional<Bytes> Icon(std::string_view fileType, int iconType) const {
    return Record("icon tool " + std::string(fileType) + " " + std::to_string(iconType));
  }

  TestMachine machine_;
};

TEST_F(DesktopIcons, AnApplicationIsRegisteredWithItsIconsAndTypes) {
  Register(SoundBundle());
  const auto icon = [&](std::string_view type, int kind) { return Icon(type, kind).value_or(Bytes()); };
  EXPECT_EQ(Application().value_or({}), machine_.Spec("Tool"));
  EXPECT_EQ(icon("APPL", 1), Bytes(256, 1));
  EXPECT_EQ(icon("TEXT", 1), Bytes());  // it is cut short
  EXPECT_EQ(icon("TEXT", 6), Bytes(256, 3));
  EXPECT_EQ(icon("????", 1), Bytes(256, 4));
  EXPECT_EQ(icon("paul", -1), ByteWriter().U32("TEXT"_os).Zeros(252).bytes());
}

TEST_F(DesktopIcons, ADamagedBundleRegistersOnlyWhatItHolds) {
  for (Bytes bundle = SoundBundle(); !bundle.empty();) {
    bundle.pop_back();
    machine_.Remove(".Desktop DB");
    Register(bundle);
    EXPECT_EQ(Application().error(), bundle.size() >= 4 ? noErr : fnfErr);
    EXPECT_FALSE(Icon("paul", -1));
  }
  ByteWriter endless;
  endless.U32(kCreator).Append(Words({0, 0x7FFF})).U32("FREF"_os).U16(0x7FFF);
  for (int i = 0; i < 1000; ++i) endless.Append(Words({i, 129}));
  Register(endless.bytes());
  EXPECT_EQ(Icon("paul", -1).value_or(Bytes()).size(), 256);
}

TEST_F(DesktopIcons, WithoutADatabaseTheFileIsLeftForTheFinder) {
  Register(SoundBundle(), false);
  EXPECT_FALSE(Application());
  EXPECT_EQ(machine_.Info("Tool").finderInfo.fdFlags, kHasBundle);
}
