#include "install/permissions.h"

#include "archive/file_item.h"
#include "platform/files/catalog.h"
#include "platform/files/finder_info.h"
#include "platform/system/users.h"
#include "shell/settings.h"

namespace {

constexpr uint16_t kDefaultMode = 0775;
constexpr uint16_t kOwnerBits = 0700;
constexpr uint16_t kAllAccess = 0777;

std::vector<std::pair<FolderID, uint16_t>> gModesToCome;

// The low half of an entry's `unixOwner`. Anything in the high half asks for the group alone to be changed.
enum class GroupCode : uint16_t { kCurrent = 0, kWheel, kStaff, kAdmin };

std::optional<uint32_t> GroupOf(GroupCode code) {
  switch (code) {
    case GroupCode::kWheel: return HostGroupID(kWheelGroup);
    case GroupCode::kStaff: return HostGroupID(kStaffGroup);
    case GroupCode::kAdmin: return HostGroupID(kAdminGroup);
    default: return GetGroupID();
  }
}

}  // namespace

void SetOwnerToUser(const FSSpec& item, uint32_t ownerValue) {
  const bool privileged = gInstallType.RunsPrivileged();
  const bool keepsOwner = privileged && HighHalf(ownerValue) != 0;
  const auto group = GroupCode(LowHalf(ownerValue));
  if (privileged ? keepsOwner && group == GroupCode::kCurrent : ownerValue == 0) return;
  FSSetOwner(item, keepsOwner ? std::nullopt : std::optional(GetUserID()), GroupOf(group));
}

namespace {

OSErr AddToMode(const FSSpec& item, uint16_t bits) {
  const Result<FSPermissionInfo> present = FSGetPermissions(item);
  if (!present) return present.error();
  return (present->mode & bits) != bits ? FSSetMode(item, present->mode | bits) : noErr;
}

void SetFileUnixPrivs(const FSSpec& spec, const FileItemRec& item, uint16_t typeBits) {
  if (item.permissions() != 0) {
    FSSetMode(spec, typeBits | item.permissions());
  } else {
    AddToMode(spec, typeBits | kDefaultMode);
  }
  SetOwnerToUser(spec, item.unixOwner);
}

}  // namespace

void SetInstalledFileUnixPrivs(const FSSpec& file, const FileItemRec& item) {
  const bool isLink =
      item.IsSymbolicLink() || (item.fileType == kSymLinkFileType && item.fileCreator == kSymLinkCreator);
  SetFileUnixPrivs(file, item, isLink ? kModeSymbolicLink : 0);
}

void SetInstalledFolderUnixPrivs(const FSSpec& folder, const FileItemRec& item) {
  SetFileUnixPrivs(folder, item, 0);
  if (item.permissions() == 0 || (item.permissions() & kOwnerBits) == kOwnerBits) return;
  if (const Result<FolderID> id = FSpGetDirectoryID(folder))
    gModesToCome.emplace_back(*id, item.permissions());
  FSSetMode(folder, item.permissions() | kOwnerBits);
}

void FinishFolderModes() {
  // The innermost first, while the folders around them can still be entered.
  for (; !gModesToCome.empty(); gModesToCome.pop_back()) {
    const auto& [folder, mode] = gModesToCome.back();
    FSSetMode(ItemIn(folder, {}), mode);
  }
}

OSErr SetUnixPrivs(const FSSpec& item, uint16_t mode, OSType type, OSType creator) {
  // A link that the Finder knows by its type stays one, with all its bits.
  const bool isLink = type == kSymLinkFileType && creator == kSymLinkCreator;
  const OSErr err = AddToMode(item, isLink ? kModeSymbolicLink | kAllAccess : mode);
  SetOwnerToUser(item, 0);
  return err;
}

void SetOwnerToRoot(const FSSpec& item) {
  if (gInstallType.RunsPrivileged()) FSSetOwner(item, 0, 0);
}
