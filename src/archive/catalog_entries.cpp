#include "archive/catalog_entries.h"

#include "archive/catalog.h"
#include "archive/crc.h"
#include "platform/files/finder_info.h"

namespace {

void SetFlags(FileItemRec& item, const EntryFlags& stored) {
  item.flags = stored.flags;
  item.spare8f = stored.second;
  item.replaceFlags = stored.replaceFlags;
  item.spare91 = stored.fourth;
}

template <typename Header>
FileItemRec CommonFields(const Header& header) {
  FileItemRec item;
  SetFlags(item, header.flags);
  std::copy(header.finderInfo.begin(), header.finderInfo.end(), item.finderInfoBytes().begin());
  const auto lowHalf =
      std::copy(header.gestaltMaskHigh.begin(), header.gestaltMaskHigh.end(), item.gestaltCond.bytes.begin());
  std::copy(header.gestaltMaskLow.begin(), header.gestaltMaskLow.end(), lowHalf);
  item.creationDate = header.creationDate;
  item.modificationDate = header.modificationDate;
  item.installedDirID = header.dirID;
  item.version = header.version;
  item.codeDuringID = header.codeDuringID;
  item.codeBeforeID = header.codeBeforeID;
  item.codeAfterID = header.codeAfterID;
  item.uniqueID = header.uniqueID;
  item.linkedID = header.linkedID;
  item.conditionID = header.conditionID;
  item.conditionState = header.conditionState;
  item.depth = header.depth;
  item.diskNumber = header.diskNumber;
  item.kindOrOptions = header.kindOrOptions;
  item.volSelector = header.volSelector;
  item.moveVolSelector = header.moveVolSelector;
  item.languages = header.languages;
  item.regions = header.regions;
  item.packageMap = header.packageMap;
  item.unixMode = header.unixMode;
  item.unixOwner = header.unixOwner;
  item.locationKind = header.locationKind;
  return item;
}

FileItemRec ItemFrom(const CentralFileHeader& header) {
  FileItemRec item = CommonFields(header);
  item.shadowFlags = header.shadowFlags;
  item.shadowFlags.Clear(ShadowFlag::kInShadowFolder);
  item.criteriaFlags = header.criteriaFlags;
  item.dataCompLength = header.dataCompLength;
  item.dataLength = header.dataLength;
  item.rsrcCompLength = header.rsrcCompLength;
  item.rsrcLength = header.rsrcLength;
  item.crc = header.crc;
  item.spare52 = header.spare5c;
  item.segmentNumber = header.segmentNumber.value();
  item.dataOffset = header.dataOffset;
  item.dataForkOffset = header.dataForkOffset;
  item.rsrcForkOffset = header.rsrcForkOffset;
  item.actionParam = header.actionParam;
  if (!item.IsAction() && item.IsSymbolicLink() && item.fileType == 0 && item.fileCreator == 0) {
    item.fileType = kSymLinkFileType;
    item.fileCreator = kSymLinkCreator;
  }
  return item;
}

FileItemRec ItemFrom(const FolderHeader& header) {
  FileItemRec item = CommonFields(header);
  item.isFolder = kFolderMark;
  // In an action, fields that a folder fills with plain numbers would be taken for handles.
  item.flags.Clear(ItemFlag::kAction);
  item.spare52 = header.spare1c;
  item.dataForkOffset = header.spare40;
  for (const ShadowFlag flag : {ShadowFlag::kShadow, ShadowFlag::kLinked, ShadowFlag::kNotLocalized}) {
    item.shadowFlags.Set(flag, header.folderFlags.Has(flag));
  }
  item.crc =
      header.folderFlags.Has(ShadowFlag::kLinked) ? header.sourceFolderID.value() : header.folderByte59;
  return item;
}

void ReadName(CatalogReader& reader, size_t length, FileItemRec& item) {
  item.secondName = item.name = AsText(reader.Take(length));
  if (length > kLongestEntryName) reader.Fail(kNameTooLongErr);
}

void ReadActionTexts(CatalogReader& reader, const CentralFileHeader& header, FileItemRec& action) {
  action.actionData = reader.ReadHandleData(header.actionDataLength);
  for (BeU32* field : action.TextFields()) *field = reader.ReadHandleData(*field).reference();

  const ActionKind kind = action.actionKind();
  if (HasShortString(kind)) {
    const std::string_view text = reader.ReadString();
    if (text.size() > kLongestEntryName) reader.Fail(kShortStringTooLongErr);
    action.secondName = text;
    if (kind == ActionKind::kFind || kind == ActionKind::kEditText) action.displayName = text;
  } else if (kind == ActionKind::kSetVariable || kind == ActionKind::kTestVariable) {
    action.displayName = AsText(reader.Take(header.varValueLength));
  }
}

void ReadFriendlyName(CatalogReader& reader, size_t length, FileItemRec& item) {
  item.friendlyIndex = kNoFriendlyName;
  if (length > 0) {
    item.friendlyIndex = static_cast<int32_t>(gFriendlyHdl.size());
    gFriendlyHdl.emplace_back(AsText(reader.Take(length)));
  }
  if (!item.IsAction()) item.displayName = length > 0 ? gFriendlyHdl.back().view() : item.name.view();
}

FileItemRec ReadFileOrAction(CatalogReader& reader) {
  const auto header = reader.Read<CentralFileHeader>();
  FileItemRec item = ItemFrom(header);
  ReadName(reader, header.nameLength, item);
  if (item.IsAction()) ReadActionTexts(reader, header, item);
  ReadFriendlyName(reader, header.friendlyLength, item);
  return item;
}

FileItemRec ReadFolder(CatalogReader& reader) {
  const auto header = reader.Read<FolderHeader>();
  FileItemRec item = ItemFrom(header);
  ReadName(reader, header.nameLength, item);
  ReadFriendlyName(reader, header.friendlyLength, item);
  return item;
}

FileItemRec ReadEntry(CatalogReader& reader) {
  const Result<ByteSpan> tag = reader.Peek(sizeof(BeOSType));
  if (tag && RecordFrom<BeOSType>(*tag) == kFileTag) return ReadFileOrAction(reader);
  if (tag && RecordFrom<BeOSType>(*tag) == kFolderTag) return ReadFolder(reader);
  reader.Fail(tag ? kBadEntryErr : tag.error());
  return {};
}

uint32_t gEntriesReading = 0;

}  // namespace

uint32_t EntriesReading() { return gEntriesReading; }

void ReadEntries(CatalogReader& reader, const SegmentHeader& segment, int count) {
  ++gEntriesReading;
  gfFiles.clear();
  gFriendlyHdl.clear();
  if (count < 0) reader.Fail(kBadEntryErr);
  gfFiles.reserve(std::max(count, 0));  // a 16-bit count
  gCRC = RestartCRC();
  reader.SetChecksumming(true);

  // Folders and actions have no data. They belong to the segment of the file before them.
  int32_t currentSegment = 1;
  for (int i = 0; i < count && reader.error() == noErr; ++i) {
    FileItemRec& item = gfFiles.emplace_back(ReadEntry(reader));
    if (segment.allStored == 1 && !item.IsFolder()) item.flags.Set(ItemFlag::kStored);
    if (!item.IsFile()) item.segmentNumber = currentSegment;
    if (item.diskNumber == 0) currentSegment = item.segmentNumber;
  }
  gnFiles = static_cast<int32_t>(gfFiles.size());

  reader.SetChecksumming(false);
  if (segment.catalogCRC != 0 && segment.catalogCRC != gCRC) reader.Fail(kCatalogCRCErr);
}

FileItemRec DefaultLocationFrom(const InstallLocHeader& header) {
  FileItemRec find;
  find.kindOrOptions = static_cast<uint8_t>(ActionKind::kFind);
  SetFlags(find, header.stateWord);
  find.locationKind = LocationKind(header.stateWord.fourth);
  find.name = header.name;
  find.criteriaFlags = header.criteria;
  find.dataCompLength = header.nameTypeModes;
  find.dataLength = header.creatorVersionModes;
  find.rsrcCompLength = header.dateModes;
  find.version = header.version;
  find.rsrcLength = header.version2;
  find.modificationDate = header.modDate;
  find.dataForkOffset = header.modDate2;
  find.creationDate = header.createDate;
  find.rsrcForkOffset = header.createDate2;
  find.fileType = header.fileType;
  find.fileCreator = header.fileCreator;
  find.finderFlags = header.finderFlags;
  find.finderFolder = header.targetKind;
  find.diskNumber = header.searchLocation;
  find.friendlyIndex = kNoFriendlyName;

  const auto flags = header.searchFlags;
  find.SetActionFlag(ActionFlag::kReportFailure, flags.Has(DefaultSearchFlag::kReportFailure));
  find.SetActionFlag(ActionFlag::kIncludeAliases, flags.Has(DefaultSearchFlag::kIncludeAliases));
  find.SetActionFlag(ActionFlag::kNoCatalogSearch, flags.Has(DefaultSearchFlag::kNoCatalogSearch));
  find.SetActionFlag(ActionFlag::kEnclosingFolder, flags.Has(DefaultSearchFlag::kEnclosingFolder));
  find.unixMode = flags.Has(DefaultSearchFlag::kEnclosingFolder) ? 1 : 0;  // levels up
  return find;
}
