#include "actions/dock_items.h"

#include <algorithm>

#include "actions/action_entries.h"
#include "actions/quit_applications.h"
#include "common/file_layer.h"
#include "platform/core/text_encoding.h"
#include "platform/files/aliases.h"
#include "platform/files/names.h"
#include "platform/system/apple_events.h"
#include "platform/system/preferences.h"
#include "shell/privileges.h"

bool gRestartDock = false;

namespace {

constexpr uint8_t kDockMode = 1;
constexpr uint8_t kLoginItemMode = 2;

constexpr OSErr kDockChangeFailed = -2;
constexpr OSErr kLoginItemChangeFailed = -3;

constexpr int64_t kPosixPathStyle = 0;

// An array in the preferences, each of whose elements stands for an item on disk.
struct ItemList {
  std::string_view domain;
  std::string_view key;
  std::optional<std::string> (*pathOf)(const PropertyList& element);
};

std::optional<std::string> TilePath(const PropertyList& tile) {
  const PropertyList* tileData = tile.Find("tile-data");
  const PropertyList* fileData = tileData ? tileData->Find("file-data") : nullptr;
  return fileData ? fileData->FindString("_CFURLString") : std::nullopt;
}

std::string ExpandTildeInPath(const std::string& path) {
  if (!path.starts_with("~/")) return path;
  const Result<FolderID> home = FindFolder(kOnSystemDisk, kCurrentUserFolderType, kDontCreateFolder);
  if (!home) return path;
  return FSRefMakePath(ItemIn(*home, {})).value_or("~") + path.substr(1);
}

std::optional<std::string> LoginItemPath(const PropertyList& item) {
  const std::optional<std::string> path = item.FindString("Path");
  return path ? std::optional(ExpandTildeInPath(*path)) : std::nullopt;
}

constexpr ItemList kDockApplications = {"com.apple.dock", "persistent-apps", TilePath};
constexpr ItemList kDockOthers = {"com.apple.dock", "persistent-others", TilePath};
constexpr ItemList kLoginItems = {"loginwindow", "AutoLaunchedApplicationDictionary", LoginItemPath};

PropertyList::Array ReadList(const ItemList& list) {
  std::optional<PropertyList> value = CFPreferencesCopyValue(list.key, list.domain);
  auto* elements = value ? value->As<PropertyList::Array>() : nullptr;
  return elements ? std::move(*elements) : PropertyList::Array();
}

// A stored path may end in "/", but in no other extra character: that would match a different item, whose
// name only begins with this one's.
auto FindPath(PropertyList::Array& elements, const ItemList& list, const std::string& path) {
  return std::find_if(elements.begin(), elements.end(), [&](const PropertyList& element) {
    const std::optional<std::string> stored = list.pathOf(element);
    return stored == path || stored == path + '/';
  });
}

enum class Change { kNotNeeded, kMade, kFailed };

Change WriteList(const ItemList& list, PropertyList::Array elements) {
  return CFPreferencesSetValue(list.key, std::move(elements), list.domain) ? Change::kMade : Change::kFailed;
}

Change AddToList(const ItemList& list, const std::string& path, PropertyList element) {
  PropertyList::Array elements = ReadList(list);
  if (FindPath(elements, list, path) != elements.end()) return Change::kNotNeeded;
  elements.push_back(std::move(element));
  return WriteList(list, std::move(elements));
}

// A removal that cannot be written fails: taken for a success, it would leave the item there unreported.
Change RemoveFromList(const ItemList& list, const std::string& path) {
  PropertyList::Array elements = ReadList(list);
  const auto found = FindPath(elements, list, path);
  if (found == elements.end()) return Change::kNotNeeded;
  elements.erase(found);
  return WriteList(list, std::move(elements));
}

bool IsTargetAExecutable(const FileItemRec& entry, const FSSpec& item) {
  if (IsTargetAFolder(entry)) return false;
  const Result<FileAttributes> file = GetFileAttributes(item);
  return !file || file->finderInfo.fdType == kApplicationType;
}

std::string TileLabel(const FSSpec& item) {
  constexpr std::string_view kExtension = ".app";
  std::string name = ToUTF8(FSGetUnicodeName(item).value_or({}));
  if (name.size() > kExtension.size() && name.ends_with(kExtension)) {
    name.resize(name.size() - kExtension.size());
  }
  return name;
}

PropertyList MakeTile(const FSSpec& item, const std::string& path) {
  PropertyList fileData;
  if (Result<Bytes> alias = NewAlias(item)) fileData.Set("_CFURLAliasData", std::move(*alias));
  fileData.Set("_CFURLString", path).Set("_CFURLStringType", kPosixPathStyle);
  PropertyList tileData;
  tileData.Set("file-data", std::move(fileData)).Set("file-label", TileLabel(item));
  PropertyList tile;
  tile.Set("tile-data", std::move(tileData)).Set("tile-type", std::string("file-tile"));
  return tile;
}

bool AddItemToDock(const FSSpec& item, const std::string& path, const FileItemRec& entry) {
  const ItemList& list = IsTargetAExecutable(entry, item) ? kDockApplications : kDockOthers;
  const Change change = AddToList(list, path, MakeTile(item, path));
  if (change == Change::kMade) gRestartDock = true;
  return change != Change::kFailed;
}

bool RemoveItemFromDock(const std::string& path) {
  Change change = RemoveFromList(kDockApplications, path);
  if (change == Change::kNotNeeded) change = RemoveFromList(kDockOthers, path);
  if (change == Change::kMade) gRestartDock = true;
  return change == Change::kMade;
}

bool Add2OSXDock(const FSSpec& item, const std::string& path, const FileItemRec& entry) {
  return entry.addsDockItem() ? AddItemToDock(item, path, entry) : RemoveItemFromDock(path);
}

bool AddLoginItemWithPropertiesToUser(const std::string& path, bool hide) {
  PropertyList loginItem;
  loginItem.Set("Hide", hide).Set("Path", path);
  return AddToList(kLoginItems, path, std::move(loginItem)) != Change::kFailed;
}

bool RemoveLoginItemAtPath(const std::string& path) {
  return RemoveFromList(kLoginItems, path) == Change::kMade;
}

bool Add2OSXLogIn(const std::string& path, const FileItemRec& entry) {
  return entry.addsDockItem() ? AddLoginItemWithPropertiesToUser(path, entry.hidesLoginItem())
                              : RemoveLoginItemAtPath(path);
}

}  // namespace

OSErr DockorStartUpItem(const FSSpec& item, const FileItemRec& entry) {
  if (entry.dockMode() != kDockMode && entry.dockMode() != kLoginItemMode) return kUnknownMode;
  const bool dock = entry.dockMode() == kDockMode;
  const OSErr failure = dock ? kDockChangeFailed : kLoginItemChangeFailed;

  const Result<std::string> path = FSRefMakePath(item);
  if (!path || !ItemExists(item)) return failure;
  // A login item's path has room for 255 bytes, and one cut short would start another program.
  if (!dock && path->size() > Str255::capacity()) return failure;

  const ConsoleUserScope user;
  if (user.error() != noErr) return failure;
  return (dock ? Add2OSXDock(item, *path, entry) : Add2OSXLogIn(*path, entry)) ? noErr : failure;
}

void KillDockProcess() {
  const std::vector<ProcessInfoRec> processes = GetProcessList();
  const auto dock = std::find_if(processes.begin(), processes.end(), IsDockProcess);
  if (dock == processes.end()) return;
  AESend({.eventClass = kCoreEventClass, .eventID = kAEQuitApplication}, dock->processNumber);
}
