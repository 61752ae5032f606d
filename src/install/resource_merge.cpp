/*
 * Merges raw resources, font families or desk accessories from one resource map into another.
 * CopyResources makes one Merger, whose draft takes the changes while their log lines wait beside
 * it; Commit copies the draft to the destination and sends the lines to the log. Raw resources are
 * committed once at the end, families and desk accessories one at a time. A failure returns before
 * the next Commit, so the unfinished draft and its lines are dropped together. Lookups go to the
 * draft, so each step sees what earlier ones have added or removed.
 */
#include "install/resource_merge.h"

#include <algorithm>
#include <cstring>

#include "common/results.h"
#include "platform/core/byte_stream.h"
#include "platform/ui/dialogs.h"
#include "shell/install_log.h"

namespace {

constexpr OSType kFamilyType = "FOND"_os;
constexpr OSType kDriverType = "DRVR"_os;

// Changes a copy of the destination, so that neither it nor the log hears of a part that failed half-way.
class Merger {
 public:
  explicit Merger(ResourceMap& destination) : destination_(destination), draft_(destination) {}

  const ResourceMap& draft() const { return draft_; }

  void CompleteAddResource(Resource resource) {
    Record(resource, msg::kLogResourceAdded);
    draft_.Add(std::move(resource));
  }
  // Takes a pointer into the draft, or null when there is nothing to remove. The log line is
  // copied first, and the pointer must not be used after the call.
  void CompleteRemoveResource(const Resource* resource) {
    if (!resource) return;
    Record(*resource, msg::kLogResourceRemoved);
    draft_.Remove(resource->type, resource->id);
  }
  // Not logged.
  void Rewrite(Resource resource) { draft_.Add(std::move(resource)); }

  // The draft is copied, not moved, because the next family or desk accessory builds on it. Taking
  // the lines out keeps them from being logged again at the next commit.
  void Commit() {
    destination_ = draft_;
    for (const LogLine& line : std::exchange(lines_, {})) {
      ResLogCallBack(line.type, line.id, line.name, line.label);
    }
  }

 private:
  struct LogLine {
    OSType type;
    ResID id;
    std::string name;
    Message label;
  };

  void Record(const Resource& resource, Message label) {
    lines_.push_back({resource.type, resource.id, resource.name, label});
  }

  ResourceMap& destination_;
  ResourceMap draft_;
  std::vector<LogLine> lines_;
};

// The caller makes sure that the value fits at the offset; nothing is checked here.
template <FixedLayout T>
void Overwrite(Bytes& data, size_t offset, const T& value) {
  std::memcpy(&data[offset], &value, sizeof(T));
}

// Raw resources

void CopyRawResources(const ResourceMap& source, Merger& merger, MergeOptions options) {
  for (Resource resource : source.resources()) {
    if (options.systemMode && resource.type == "vers"_os) continue;
    if (options.systemMode && resource.type == "FKEY"_os && !resource.name.empty()) {
      if (const Resource* namesake = merger.draft().FindNamed(resource.type, resource.name)) {
        // With the namesake's ID, the lookup below finds that resource, which is then replaced or
        // kept like any other. Otherwise the same key would be added a second time under another
        // ID.
        resource.id = namesake->id;
        resource.name = namesake->name;
      }
    }
    const Resource* existing = merger.draft().Find(resource.type, resource.id);
    if (existing && !options.replaceExisting) continue;
    merger.CompleteRemoveResource(existing);
    merger.CompleteAddResource(std::move(resource));
  }
  merger.Commit();
}

// Font families

constexpr ResID kHighestFontID = 0x3FFE;

// A 'FOND' is this header, the entries, and tables that the merge only moves along.
struct FamilyHeader {
  BeU16 flags;
  BeI16 familyID;
  uint8_t metrics[12];
  BeU32 tableOffsets[3];  // of widths, kerning and styles, from the start of the record; 0: none
  uint8_t styleMetrics[24];
  // The index of the last entry, so one less than their number; -1 when there are none.
  BeI16 lastEntry;
};

struct FontEntry {
  bool IsOutline() const { return size == 0; }
  // Orders entries by size, then by style: size 12 with style 1 gives 12 * 65536 + 1 = 786433.
  // Outline entries have size 0 and so come first.
  int32_t rank() const { return size * 0x10000 + style; }

  BeI16 size;
  BeU16 style;
  BeI16 fontID;
};
// The records are read and written as they lie in memory, so padding would shift every field
// behind it.
static_assert(sizeof(FamilyHeader) == 54 && sizeof(FontEntry) == 6);

struct Family {
  static std::optional<Family> Parse(ByteSpan record) {
    ByteReader reader(record);
    Family family{.header = reader.Read<FamilyHeader>()};
    // A last entry of 2 reads three entries, and -1 reads none. The loop also stops at the end of
    // the data, so a count that is too high cannot run on.
    for (int i = 0; i <= family.header.lastEntry && reader.ok(); ++i) {
      family.entries.push_back(reader.Read<FontEntry>());
    }
    if (!reader.ok() || family.header.lastEntry < -1) return std::nullopt;
    family.tables = ToBytes(reader.Take(reader.remaining()));
    return family;
  }

  Bytes Serialize() const {
    ByteWriter record;
    record.Write(header);
    for (const FontEntry& entry : entries) record.Write(entry);
    return record.Append(tables).bytes();
  }

  // The pointer leads into `entries`, and holds only until the next entry is added.
  FontEntry* FindExistingEntry(const FontEntry& wanted) {
    const auto found = std::ranges::find(entries, wanted.rank(), &FontEntry::rank);
    return found == entries.end() ? nullptr : &*found;
  }

  // Null when the count cannot say one more.
  FontEntry* AddEntryToFond(const FontEntry& entry) {
    if (header.lastEntry == INT16_MAX) return nullptr;
    header.lastEntry += 1;
    // The tables lie behind the entries, and their offsets count from the start of the record. One
    // more entry of 6 bytes moves a table from 78 to 84; a 0 stays, since it stands for no table.
    for (BeU32& offset : header.tableOffsets) {
      if (offset != 0) offset += sizeof(FontEntry);
    }
    const auto isGreater = [&](const FontEntry& other) { return other.rank() > entry.rank(); };
    // Inserting before the first greater rank keeps the entries sorted: size 10 goes between 9 and
    // 12.
    return &*entries.insert(std::ranges::find_if(entries, isGreater), entry);
  }

  FamilyHeader header;
  std::vector<FontEntry> entries;
  Bytes tables;
};

// A bitmap font is looked for as 'NFNT' first, and as the older 'FONT' only when there is none.
const Resource* LoadFontResource(const ResourceMap& map, const FontEntry& entry) {
  if (entry.IsOutline()) return map.Find("sfnt"_os, entry.fontID);
  const Resource* font = map.Find("NFNT"_os, entry.fontID);
  return font ? font : map.Find("FONT"_os, entry.fontID);
}

// Keeps the wanted ID if the draft has no such resource, whatever its value; the upper limit
// applies only to a newly chosen one.
std::optional<ResID> FreeFontID(const ResourceMap& map, OSType type, ResID wanted) {
  if (!map.Find(type, wanted)) return wanted;
  const std::optional<ResID> id = map.Unique1ID(type);
  return id && *id <= kHighestFontID ? id : std::nullopt;
}

// `target` comes to name the copy.
MergeResult SaveFontResource(const ResourceMap& source, const FontEntry& entry, Merger& merger,
                             FontEntry& target) {
  // Has to come before `target` is changed: AddFamily passes the same object as `entry` and
  // `target`, and the source knows the font by its old ID.
  const Resource* font = LoadFontResource(source, entry);
  if (!font) {
    return {resNotFound, entry.IsOutline() ? MergeStep::kLoadOutlineFont : MergeStep::kLoadBitmapFont};
  }
  // A bitmap that was found as 'FONT' is stored as 'NFNT' too.
  const OSType type = entry.IsOutline() ? "sfnt"_os : "NFNT"_os;
  const std::optional<ResID> id = FreeFontID(merger.draft(), type, target.fontID);
  if (!id) return {addResFailed, MergeStep::kAddResource};
  target.fontID = *id;
  merger.CompleteAddResource({type, *id, font->data, font->name, font->attributes});
  return {};
}

MergeResult SaveFondResource(const Resource& record, Family family, Merger& merger) {
  const std::optional<ResID> id = FreeFontID(merger.draft(), kFamilyType, record.id);
  if (!id) return {addResFailed, MergeStep::kAddResource};
  // The header repeats the resource's ID, so it has to follow when the family gets another one.
  if (*id != record.id) family.header.familyID = *id;
  merger.CompleteAddResource({kFamilyType, *id, family.Serialize(), record.name, record.attributes});
  return {};
}

MergeResult AddFamily(const ResourceMap& source, const Resource& record, Family family, Merger& merger) {
  // The fonts go first, because each may get a new ID, which the family must hold before it is
  // serialized.
  for (FontEntry& entry : family.entries) {
    if (const MergeResult result = SaveFontResource(source, entry, merger, entry); result.error) {
      return result;
    }
  }
  return SaveFondResource(record, std::move(family), merger);
}

// `record` is the destination's own family, passed as a copy because the draft changes meanwhile.
// It keeps its ID, name and attributes; only its data is rewritten.
MergeResult EnlargeFamily(const ResourceMap& source, const Family& additions, Resource record, Merger& merger,
                          MergeOptions options) {
  std::optional<Family> family = Family::Parse(record.data);
  if (!family) return {mapReadErr, MergeStep::kReadFamily};
  for (const FontEntry& entry : additions.entries) {
    FontEntry* target = family->FindExistingEntry(entry);
    if (target && !options.replaceExisting) continue;
    if (target) {
      // Removing the old font first frees its ID, so that the new one can take it and the entry
      // need not change.
      merger.CompleteRemoveResource(LoadFontResource(merger.draft(), *target));
    } else if (!(target = family->AddEntryToFond(entry))) {
      return {addResFailed, MergeStep::kGrowFamily};
    }
    // `entry` names the font in the source, `*target` the one in the destination. For an added
    // entry they start out with the same ID.
    if (const MergeResult result = SaveFontResource(source, entry, merger, *target); result.error) {
      return result;
    }
  }
  record.data = family->Serialize();
  merger.Rewrite(std::move(record));
  return {};
}

MergeResult CopyFonts(const ResourceMap& source, Merger& merger, MergeOptions options) {
  for (const Resource& record : source.OfType(kFamilyType)) {
    const std::optional<Family> family = Family::Parse(record.data);
    if (!family) return {mapReadErr, MergeStep::kReadFamily};
    const Resource* namesake = merger.draft().FindNamed(kFamilyType, record.name);
    const MergeResult result = namesake ? EnlargeFamily(source, *family, *namesake, merger, options)
                                        : AddFamily(source, record, *family, merger);
    if (result.error) return result;
    merger.Commit();
  }
  return {};
}

// Desk accessories

constexpr ResID kFirstDriverID = 12;
constexpr ResID kLastDriverID = 26;

// Six bits of a resource's ID name the driver that owns it.
constexpr int kOwnerShift = 5;
// The mask is 0x7E0, bits 5 to 10.
constexpr int kOwnerMask = 0x3F << kOwnerShift;

constexpr size_t kDialogItemListOffset = 18;
constexpr size_t kAlertItemListOffset = 8;
constexpr size_t kItemTypeOffset = 12;  // behind a placeholder and a rectangle

// ID -16000 is 0xC180; the mask leaves 0x180, and the shift gives owner 12.
bool OwnedResource(ResID id, ResID owner) { return (id & kOwnerMask) >> kOwnerShift == owner; }

struct OwnerChange {
  ResID operator()(ResID id) const {
    // Only the owner bits change. From driver 12 to 15, -15999 (0xC181) becomes -15903 (0xC1E1);
    // an ID with another owner is returned as it is.
    return OwnedResource(id, from) ? (id & ~kOwnerMask) | to << kOwnerShift : id;
  }

  ResID from;
  ResID to;
};

// These give the offsets of the resource IDs within a resource, and leave the reader failed when the
// resource ends too early.
std::vector<size_t> IDsInRow(ByteReader& reader, size_t offset, size_t count) {
  reader.Seek(offset);
  std::vector<size_t> offsets;
  // Skipping each ID after noting it makes the reader fail on one that is cut off.
  for (; count > 0 && reader.ok(); --count, reader.Skip(sizeof(ResID))) offsets.push_back(reader.position());
  return offsets;
}

std::vector<size_t> IDsInItemList(ByteReader& reader) {
  std::vector<size_t> offsets;
  // The list starts with the number of its items less one: 4 means five items, -1 none.
  for (int items = reader.I16() + 1; items > 0 && reader.ok(); --items) {
    reader.Skip(kItemTypeOffset);
    const auto kind = static_cast<DialogItemKind>(reader.U8() & ~kItemDisabled);
    const size_t length = reader.U8();
    const bool namesResource =
        kind == DialogItemKind::kControl || kind == DialogItemKind::kIcon || kind == DialogItemKind::kPicture;
    // Such an item has the resource ID as its data; one too short for an ID has nothing to change.
    if (namesResource && length >= sizeof(ResID)) {
      offsets.push_back(reader.position());
    }
    reader.Skip(length);
    // An item of odd length is followed by a padding byte, so 5 bytes of data take up 6.
    reader.AlignToWord();
  }
  return offsets;
}

std::vector<size_t> ImbeddedIDs(OSType type, ByteReader& reader) {
  switch (type) {
    case "DLOG"_os: return IDsInRow(reader, kDialogItemListOffset, 1);
    case "ALRT"_os: return IDsInRow(reader, kAlertItemListOffset, 1);
    case "MENU"_os: return IDsInRow(reader, 0, 1);
    // The count comes first and the IDs follow it. It is read before IDsInRow seeks, which sets
    // the position anew.
    case "MBAR"_os: return IDsInRow(reader, sizeof(BeU16), reader.U16());
    case "DITL"_os: return IDsInItemList(reader);
    default: return {};
  }
}

// False when the resource is damaged.
bool AdjustImbeddedIDs(Resource& resource, OwnerChange change) {
  ByteReader reader(resource.data);
  const std::vector<size_t> offsets = ImbeddedIDs(resource.type, reader);
  // Tested before anything is written. The changes below keep the length, so the offsets stay
  // right.
  if (!reader.ok()) return false;
  for (const size_t offset : offsets) {
    Overwrite(resource.data, offset,
              BeI16(change(RecordFrom<BeI16>(ByteSpan(resource.data).subspan(offset)))));
  }
  return true;
}

// Copies everything but the drivers, owned or not, and replaces what has the same type and ID,
// whatever the options say. IDs that do not belong to the copied driver stay the same.
MergeResult CopyDAResources(const ResourceMap& source, Merger& merger, OwnerChange change) {
  for (Resource resource : source.resources()) {
    if (resource.type == kDriverType) continue;
    resource.id = change(resource.id);
    if (!AdjustImbeddedIDs(resource, change)) return {mapReadErr, MergeStep::kReadOwnedResource};
    merger.CompleteRemoveResource(merger.draft().Find(resource.type, resource.id));
    merger.CompleteAddResource(std::move(resource));
  }
  return {};
}

void RemoveDAResources(ResID owner, Merger& merger) {
  // After a removal the index stays, because another resource has moved into that position.
  for (size_t i = 0; i < merger.draft().resources().size();) {
    const Resource& resource = merger.draft().resources()[i];
    if (resource.type != kDriverType && OwnedResource(resource.id, owner)) {
      merger.CompleteRemoveResource(&resource);
    } else {
      ++i;
    }
  }
}

MergeResult CopyDAs(const ResourceMap& source, Merger& merger, MergeOptions options) {
  for (const Resource& driver : source.OfType(kDriverType)) {
    if (const Resource* namesake = merger.draft().FindNamed(kDriverType, driver.name)) {
      // The driver's owned resources are passed over with it.
      if (!options.replaceExisting) continue;
      // Read before the removal, which ends the life of what `namesake` points to.
      const ResID owner = namesake->id;
      merger.CompleteRemoveResource(namesake);
      RemoveDAResources(owner, merger);
    }
    // Takes the lowest free ID: with 12 and 13 in use, the driver gets 14. The ID of a driver that
    // was just removed counts as free.
    ResID id = kFirstDriverID;
    while (id <= kLastDriverID && merger.draft().Find(kDriverType, id)) ++id;
    if (id > kLastDriverID) return {kNoFreeDriverID};
    merger.CompleteAddResource({kDriverType, id, driver.data, driver.name, driver.attributes});
    // The owned resources follow the driver to its new ID, or it would not find them.
    if (const MergeResult result = CopyDAResources(source, merger, {driver.id, id}); result.error) {
      return result;
    }
    merger.Commit();
  }
  return {};
}

}  // namespace

MergeResult CopyResources(const ResourceMap& source, ResourceMap& destination, MergeKind kind,
                          MergeOptions options) {
  Merger merger(destination);
  switch (kind) {
    case MergeKind::kDeskAccessories: return CopyDAs(source, merger, options);
    case MergeKind::kFonts: return CopyFonts(source, merger, options);
    case MergeKind::kRawResources: CopyRawResources(source, merger, options); return {};
  }
  return {kSkipped};
}
