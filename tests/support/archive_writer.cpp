#include "support/archive_writer.h"

#include <algorithm>
#include <utility>

#include "platform/core/text_encoding.h"
#include "support/catalog_writer.h"

namespace {

constexpr uint16_t kFirstAutomaticID = 1000;
constexpr uint8_t kDock = 1;
constexpr uint8_t kLoginItems = 2;

bool IsASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](uint8_t c) { return c < 0x80; });
}

uint32_t FromHalves(uint16_t high, uint16_t low) { return uint32_t{high} << 16 | low; }
void SetHighHalf(BeU32& field, auto value) { field = FromHalves(uint16_t(value), LowHalf(field)); }
void SetLowHalf(BeU32& field, auto value) { field = FromHalves(HighHalf(field), uint16_t(value)); }

}  // namespace

Archive::Archive() { Package("Easy Install").InPopup(); }

std::vector<Bytes> Archive::Segments() const { return WriteSegments(contents_); }

// Gives the path's last name.
std::string_view Archive::EnterFolderOf(std::string_view path) {
  size_t shared = 0;
  for (; shared < openFolders_.size() && path.starts_with(openFolders_[shared] + '/'); ++shared) {
    path.remove_prefix(openFolders_[shared].size() + 1);
  }
  openFolders_.resize(shared);
  for (; looseActions_ > 0; --looseActions_) (contents_.entries.end() - looseActions_)->item.depth = shared;

  for (size_t slash; (slash = path.find('/')) != path.npos; path.remove_prefix(slash + 1)) {
    AddFolder(path.substr(0, slash));
  }
  return path;
}

FileItemRec& Archive::Add(std::string_view name) {
  const size_t index = contents_.entries.size();
  contents_.entries.push_back({.beginsSegment = std::exchange(segmentPending_, false)});
  item().name = name;
  if (name.size() > kLongestEntryName || !IsASCII(name)) {
    Named("Item " + std::to_string(index)).LongName(name);
  }
  item().depth = openFolders_.size();
  item().packageMap.Set(kEasyPackageNumber);
  item().locationKind = LocationKind::kInstallFolder;
  ID(kFirstAutomaticID + index).Dates(kArchiveDate, kArchiveDate).Replace(ReplaceRule::kAlways);
  return item();
}

void Archive::AddFolder(std::string_view name) {
  Add(name).isFolder = kFolderMark;
  Mode(0755).Option(FileOption::kRemoveOnUninstall);
  openFolders_.emplace_back(name);
}

void Archive::AddAction(ActionKind kind, std::string_view name) {
  Add({}).kindOrOptions = uint8_t(kind);
  Named(IsASCII(name) ? std::string(name) : UTF8ToMacRoman(name));
  Flag(ItemFlag::kAction).Flag(ActionFlag::kRunOnInstall).Flag(ActionFlag::kReportFailure);
}

Archive& Archive::File(std::string_view path, std::string_view data) {
  Add(EnterFolderOf(path));
  last().dataFork = ToBytes(data);
  return Mode(0644).Option(FileOption::kRemoveOnUninstall);
}

Archive& Archive::Folder(std::string_view path) {
  AddFolder(EnterFolderOf(path));
  return *this;
}

Archive& Archive::Link(std::string_view path, std::string_view target) {
  File(path, target).Mode(0755);
  item().unixMode |= kSymbolicLinkMode;
  return *this;
}

Archive& Archive::ResourceFork(ByteSpan contents) {
  last().resourceFork = ToBytes(contents);
  return *this;
}

Archive& Archive::Stored() { return Flag(ItemFlag::kStored); }

Archive& Archive::Combined(int block) {
  last().combinedBlock = block;
  return Flag(ItemFlag::kCombined);
}

Archive& Archive::OnDisk(int disk) {
  item().diskNumber = disk;
  return *this;
}

Archive& Archive::Shadow() {
  item().shadowFlags.Set(ShadowFlag::kShadow);
  return *this;
}

Archive& Archive::CopyOf(uint16_t shadowID) {
  item().shadowFlags.Set(ShadowFlag::kLinked);
  item().crc = shadowID;
  return *this;
}

Archive& Archive::MergeInto(uint16_t id) {
  item().linkedID = id;
  return At(int(LocationKind::kMerge));
}

Archive& Archive::Mode(uint16_t permissions) {
  item().unixMode = uint32_t{permissions} << kPermissionsShift | (item().unixMode & kSymbolicLinkMode);
  return *this;
}

Archive& Archive::Owner(uint32_t ownerAndGroup) {
  item().unixOwner = ownerAndGroup;
  return *this;
}

Archive& Archive::Type(OSType type, OSType creator) {
  item().fileType = type;
  item().fileCreator = creator;
  return *this;
}

Archive& Archive::FinderFlags(uint16_t flags) {
  item().finderFlags = flags;
  return *this;
}

Archive& Archive::Dates(MacDate creation, MacDate modification) {
  item().creationDate = creation;
  item().modificationDate = modification;
  return *this;
}

Archive& Archive::Version(uint32_t version) {
  item().version = version;
  return *this;
}

Archive& Archive::Option(FileOption option, bool on) {
  BitField<1, FileOption> options = {{item().kindOrOptions}};
  options.Set(option, on);
  item().kindOrOptions = options.bytes[0];
  return *this;
}

Archive& Archive::WrongCRC() {
  return With([](FileItemRec& file) { file.crc = ~file.crc; });
}

Archive& Archive::Action(ActionKind kind, std::string_view path) {
  AddAction(kind, EnterFolderOf(path));
  return MatchName(NameMode::kIs).Target(TargetKind::kFile).SearchIn(SearchLocation::kOwnFolder);
}

Archive& Archive::To(MoveCode destination, std::string_view secondName) {
  SetLowHalf(item().crc, destination);
  item().secondName = secondName;
  return *this;
}

Archive& Archive::Delete(std::string_view path) { return Action(ActionKind::kDelete, path); }

Archive& Archive::Move(std::string_view path, MoveCode destination) {
  return Action(ActionKind::kMove, path).To(destination, {});
}

Archive& Archive::Rename(std::string_view path, std::string_view newName) {
  return Action(ActionKind::kRename, path).To(MoveCode::kNowhere, newName);
}

Archive& Archive::Find(std::string_view path, std::string_view variable) {
  return Action(ActionKind::kFind, path).To(MoveCode::kNowhere, variable);
}

Archive& Archive::MakeAlias(std::string_view path, MoveCode destination, std::string_view aliasName) {
  return Action(ActionKind::kMakeAlias, path).To(destination, aliasName);
}

Archive& Archive::Copy(std::string_view path, MoveCode destination, std::string_view copyName) {
  return Action(ActionKind::kCopy, path).To(destination, copyName);
}

Archive& Archive::SubLaunch(std::string_view path, ByteSpan launchOptions) {
  Action(ActionKind::kSubLaunch, path);
  // The options travel as a long name, whose length byte takes the place of their first.
  return launchOptions.empty() ? *this : LongName(AsText(launchOptions.subspan(1)));
}

Archive& Archive::EditText(std::string_view path, int mode, std::string_view text1, std::string_view text2,
                           std::string_view variable) {
  Action(ActionKind::kEditText, path).To(MoveCode::kNowhere, variable);
  item().moveVolSelector = mode;
  last().text1 = text1;
  last().text2 = text2;
  return *this;
}

Archive& Archive::DockItem(std::string_view path, bool add) {
  Action(ActionKind::kDockOrLogin, path).FinderFlags(add);
  item().moveVolSelector = kDock;
  return *this;
}

Archive& Archive::LoginItem(std::string_view path, bool add, bool hide) {
  DockItem(path, add).At(hide);
  item().moveVolSelector = kLoginItems;
  return *this;
}

Archive& Archive::TestPermissions(std::string_view path) {
  return Action(ActionKind::kTestPermissions, path);
}

Archive& Archive::Action(ActionKind kind) {
  AddAction(kind, {});
  item().depth = 0;
  ++looseActions_;
  return *this;
}

Archive& Archive::Message(std::string_view text, std::string_view okTitle, std::string_view cancelTitle) {
  Action(ActionKind::kMessage).Text(text);
  last().text1 = okTitle;
  last().text2 = cancelTitle;
  return *this;
}

Archive& Archive::Form(int16_t layoutID) { return Action(ActionKind::kForm).Version(uint16_t(layoutID)); }

Archive& Archive::SetVariable(std::string_view name, std::string_view value) {
  Action(ActionKind::kSetVariable).Named(name);
  item().displayName = value;
  return *this;
}

Archive& Archive::TestVariable(std::string_view name, VariableTest test, std::string_view text) {
  Action(ActionKind::kTestVariable).Named(name);
  SetHighHalf(item().dataCompLength, test);
  item().displayName = text;
  return *this;
}

Archive& Archive::GoTo(uint16_t id) {
  Action(ActionKind::kGoTo);
  SetLowHalf(item().actionParam, id);
  return *this;
}

Archive& Archive::Stop() { return FailingStop().Flag(ActionFlag::kReportFailure, false); }

Archive& Archive::FailingStop() { return Action(ActionKind::kStop); }

Archive& Archive::LaunchURL(std::string_view url) { return Action(ActionKind::kLaunchURL).Text(url); }

Archive& Archive::Script(std::string_view text) { return Action(ActionKind::kUnixScript).Text(text); }

Archive& Archive::Text(std::string_view text) {
  last().text = text;
  return *this;
}

Archive& Archive::Flag(ActionFlag flag, bool on) {
  item().SetActionFlag(flag, on);
  return *this;
}

Archive& Archive::Target(TargetKind kind) {
  item().finderFolder = int16_t(kind);
  return *this;
}

Archive& Archive::TargetOf(uint16_t id) {
  SetLowHalf(item().actionParam, id);
  return Flag(ActionFlag::kTargetIsOtherEntry);
}

Archive& Archive::SearchIn(SearchLocation location) {
  item().diskNumber = int16_t(location);
  return *this;
}

Archive& Archive::LevelsUp(int levels) {
  item().unixMode = levels;
  return Flag(ActionFlag::kEnclosingFolder);
}

Archive& Archive::AnyName() {
  item().criteriaFlags.Clear(Criterion::kName);
  return *this;
}

Archive& Archive::MatchName(NameMode mode) {
  item().criteriaFlags.Set(Criterion::kName);
  SetHighHalf(item().dataCompLength, mode);
  return *this;
}

Archive& Archive::MatchType(OSType type, CodeMode mode) {
  item().criteriaFlags.Set(Criterion::kType);
  SetLowHalf(item().dataCompLength, mode);
  item().fileType = type;
  return *this;
}

Archive& Archive::MatchCreator(OSType creator, CodeMode mode) {
  item().criteriaFlags.Set(Criterion::kCreator);
  SetHighHalf(item().dataLength, mode);
  item().fileCreator = creator;
  return *this;
}

Archive& Archive::MatchVersion(Comparison comparison, uint32_t version) {
  item().criteriaFlags.Set(Criterion::kVersion);
  SetLowHalf(item().dataLength, comparison);
  return Version(version);
}

Archive& Archive::MatchCreationDate(Comparison comparison, MacDate date) {
  item().criteriaFlags.Set(Criterion::kCreationDate);
  SetHighHalf(item().rsrcCompLength, comparison);
  item().creationDate = date;
  return *this;
}

Archive& Archive::MatchModificationDate(Comparison comparison, MacDate date) {
  item().criteriaFlags.Set(Criterion::kModificationDate);
  SetLowHalf(item().rsrcCompLength, comparison);
  item().modificationDate = date;
  return *this;
}

Archive& Archive::ID(uint16_t id) {
  item().uniqueID = id;
  return *this;
}

Archive& Archive::Named(std::string_view bytes) {
  item().name = bytes;
  return *this;
}

Archive& Archive::LongName(std::string_view bytes) {
  last().longName = bytes;
  return *this;
}

Archive& Archive::In(const std::vector<int>& packages) {
  item().packageMap = MaskOf<32>(packages);
  last().hasOwnPackages = true;
  return *this;
}

Archive& Archive::At(int location, int volumeSelector) {
  item().locationKind = LocationKind(location);
  item().volSelector = volumeSelector;
  return *this;
}

Archive& Archive::Replace(ReplaceRule rule, ReplaceBasis basis, uint8_t moreBits) {
  item().replaceFlags.bits = uint8_t(rule) | uint8_t(basis) << ReplaceFlags::kBasisShift | moreBits;
  return *this;
}

Archive& Archive::Flag(ItemFlag flag) {
  item().flags.Set(flag);
  return *this;
}

Archive& Archive::IfSucceeded(uint16_t id) {
  item().conditionID = id;
  return *this;
}

Archive& Archive::IfFailed(uint16_t id) {
  item().conditionID = id;
  item().conditionState = ConditionState::kFailed;
  return *this;
}

Archive& Archive::Requires(const std::vector<int>& requirements) {
  item().gestaltCond = MaskOf<8>(requirements);
  return *this;
}

Archive& Archive::Languages(const std::vector<int>& languages) {
  item().languages = MaskOf<8>(languages);
  return *this;
}

Archive& Archive::CodeBefore(const std::vector<int>& codes) {
  item().codeBeforeID = MaskOf<4>(codes);
  return *this;
}

Archive& Archive::CodeDuring(const std::vector<int>& codes) {
  item().codeDuringID = MaskOf<4>(codes);
  return *this;
}

Archive& Archive::CodeAfter(const std::vector<int>& codes) {
  item().codeAfterID = MaskOf<4>(codes);
  return *this;
}

Archive& Archive::With(std::function<void(FileItemRec&)> edit) {
  last().edits.push_back(std::move(edit));
  return *this;
}

Archive& Archive::Package(std::string_view name, int level) {
  const uint8_t number = contents_.packages.size();
  contents_.packages.push_back(
      {.name = name, .uniqueID = kFirstPackageID + number, .packageNumber = number, .level = uint8_t(level)});
  return *this;
}

Archive& Archive::Separator(bool beginsExclusiveGroup) {
  Package(kSeparatorName);
  contents_.packages.back().exclusiveGroup = beginsExclusiveGroup;
  return *this;
}

Archive& Archive::Description(std::string_view text) {
  contents_.packages.back().description = text;
  return *this;
}

Archive& Archive::Checked() {
  contents_.packages.back().defaultChecked = true;
  return *this;
}

Archive& Archive::InPopup(bool on) {
  contents_.packages.back().popupItem = on;
  return *this;
}

Archive& Archive::WithPackage(const std::function<void(PackageRec&)>& edit) {
  edit(contents_.packages.back());
  return *this;
}

Archive& Archive::NoPackages() {
  contents_.packages.clear();
  return *this;
}

Archive& Archive::Code(std::string_view name, OSType kind, ResID id, uint32_t value) {
  contents_.codes.push_back({name, kind, id, value});
  return *this;
}

Archive& Archive::Billboards(BillboardMode mode, const std::vector<IBBRec>& records, bool waitForMovie,
                             bool useCache) {
  const auto countFor = [&](BillboardMode kind) { return int16_t(mode == kind ? records.size() : 0); };
  contents_.billboardHeader = {.tag = kBillboardsTag,
                               .mode = mode,
                               .packageCount = countFor(BillboardMode::kPerPackage),
                               .diskCount = countFor(BillboardMode::kPerDisk),
                               .sequenceCount = countFor(BillboardMode::kSequence),
                               .waitForMovie = waitForMovie,
                               .useCache = useCache};
  contents_.billboards = records;
  return *this;
}

Archive& Archive::DefaultLocation(const InstallLocHeader& location) {
  contents_.defaultLocation = location;
  contents_.defaultLocation->tag = kDefaultLocationTag;
  return *this;
}

Archive& Archive::DefaultLocation(std::string_view name, TargetKind kind, SearchLocation where) {
  InstallLocHeader location = {.name = name, .targetKind = int16_t(kind), .searchLocation = uint8_t(where)};
  location.criteria.Set(Criterion::kName);
  SetHighHalf(location.nameTypeModes, NameMode::kIs);
  return DefaultLocation(location);
}

Archive& Archive::SegmentSize(size_t bytesOfData) {
  contents_.segmentSize = bytesOfData;
  return *this;
}

Archive& Archive::NextSegment() {
  segmentPending_ = true;
  return *this;
}

Archive& Archive::Disk(std::string_view name, uint32_t kind) {
  contents_.disks.push_back({.diskName = name, .diskKind = kind});
  return *this;
}

Archive& Archive::PlainCatalog() {
  contents_.compressCatalog = false;
  return *this;
}

Archive& Archive::WithCatalog(std::function<void(Bytes&)> edit) {
  contents_.editCatalog = std::move(edit);
  return *this;
}

Archive& Archive::WithSegmentHeaders(std::function<void(SegmentHeader&)> edit) {
  contents_.editSegmentHeader = std::move(edit);
  return *this;
}
