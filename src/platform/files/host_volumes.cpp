/*
 * Builds the list of volumes from the kernel's mount table, or from the folders in "/Volumes" when
 * there is a root to be confined to. A scan matches each mount to a lasting `Volume` by its path
 * and the identity of its root folder, makes a new one where none matches, and then marks which
 * are still mounted. Lookups by number scan only when the number is not found, while lookups by
 * path always scan. `IsMountPoint` and `IsAnotherWorld` do not scan: they answer from `gVolumes`
 * and `gMountPoints` as the last scan left them.
 */
#include "platform/files/host_volumes.h"

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <list>
#include <sstream>

#include "platform/core/host_environment.h"
#include "platform/files/host_metadata.h"

namespace host {
namespace {

constexpr std::string_view kStartupVolumeName = "Startup Disk";
// The numbers run from -101 down to -30100.
constexpr int kVolumeNumbers = 30'000;  // below the start-up volume's, and above the folder domains

constexpr std::string_view kRemoteTypes[] = {"nfs",  "nfs4", "cifs", "smb3",
                                             "ceph", "afs",  "9p",   "fuse.sshfs"};
constexpr std::string_view kDiscTypes[] = {"iso9660", "udf"};
constexpr std::string_view kKernelTrees[] = {"/proc", "/sys", "/dev"};
// Disks that are mounted for the system's own purposes.
constexpr std::string_view kHiddenMounts[] = {"/boot", "/efi", "/snap", "/var/snap", "/var/lib"};

// A list, because callers keep pointers to its elements and adding one must not move the others.
std::list<Volume> gVolumes;                            // all that there have been
// Holds mounts that are not volumes as well. Two may share a last name in different folders, hence
// the multimap.
std::multimap<std::string, std::string> gMountPoints;  // paths, by their last names

bool IsAmong(std::string_view text, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The mount table writes blanks and backslashes as "\ooo".
std::string Unescaped(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // "My\040Disk" becomes "My Disk": the digits 0, 4 and 0 make 4 << 3, which is 32, a blank. A
    // backslash with fewer than three characters behind it is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size()) {
      text += static_cast<char>((field[i + 1] & 7) << 6 | (field[i + 2] & 7) << 3 | (field[i + 3] & 7));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

struct MountLine {
  explicit MountLine(const std::string& line) {
    std::istringstream fields(line);
    std::string skipped;
    // The two numbers at the start, of the mount and its parent, are of no use here. A varying
    // number of optional fields follows the options and ends with "-".
    fields >> skipped >> skipped >> deviceNumber >> subtree >> path >> options;
    while (fields >> skipped && skipped != "-") continue;
    fields >> type >> source;
    // The root becomes an empty path, so that "/" and a name can be added to any path alike.
    // `HostMounts` knows the root by this.
    path = path == "/" ? "" : Unescaped(path);
  }

  bool IsVolume() const {
    // A subtree other than "/" is a folder of a disk that is mounted a second time, except on
    // btrfs, whose subvolumes are mounted in that way. A zfs source is the name of a dataset, not
    // a device.
    const bool isDisk = (source.starts_with("/dev/") && (subtree == "/" || type == "btrfs")) || type == "zfs";
    const auto hides = [&](std::string_view folder) { return IsWithin(path, folder); };
    return (isDisk || IsAmong(type, kRemoteTypes)) &&
           std::none_of(std::begin(kHiddenMounts), std::end(kHiddenMounts), hides);
  }

  bool IsRemovable() const {
    const std::string device = "/sys/dev/block/" + deviceNumber;
    // A partition has no such file of its own, but the folder above it is the whole disk's. A file
    // that cannot be opened yields no '1' and so counts as a no.
    const auto saysSo = [](const std::string& file) { return std::ifstream(file).get() == '1'; };
    return IsAmong(type, kDiscTypes) || saysSo(device + "/removable") || saysSo(device + "/../removable");
  }

  std::string deviceNumber, subtree, path, options, type, source;
};

// The first is the start-up volume.
Result<std::vector<Mount>> HostMounts() {
  // The start-up volume is there from the beginning, with an empty path, even if the table cannot
  // be read.
  std::vector<Mount> mounts(1);
  std::set<std::string> automounts;
  std::ifstream table("/proc/self/mountinfo");
  // Leaves before `gMountPoints` is cleared, so a shortage of descriptors keeps the earlier paths.
  if (!table && LastError() == tmfoErr) return Failure(tmfoErr);
  gMountPoints.clear();
  for (std::string text; getline(table, text);) {
    const MountLine line(text);
    if (line.path.empty()) {
      mounts.front().isLocked = line.options.starts_with("ro");
      continue;
    }
    // Comes before the test for a volume, since `IsMountPoint` asks about mounts of every kind.
    gMountPoints.emplace(LastName(line.path), line.path);
    if (line.type == "autofs") automounts.insert(line.path);
    if (!line.IsVolume()) continue;
    const bool isRemote = IsAmong(line.type, kRemoteTypes);
    const auto triggers = [&](const std::string& folder) { return IsWithin(line.path, folder); };
    // A later mount on the same folder hides the earlier one. The start-up volume's empty path
    // cannot match here.
    std::erase_if(mounts, [&](const Mount& covered) { return covered.path == line.path; });
    mounts.push_back(
        {.path = line.path,
         .device = Unescaped(line.source),
         .isLocked = line.options.starts_with("ro"),
         .isRemote = isRemote,
         .isEjectable = line.IsRemovable(),
         .isAutoMounted = isRemote && std::any_of(automounts.begin(), automounts.end(), triggers)});
  }
  return mounts;
}

// A folder that nobody may write stands for a CD.
Result<std::vector<Mount>> ConfinedMounts() {
  std::vector<Mount> mounts = {{.path = Root()}};
  const Descriptor folder = OpenAt(AT_FDCWD, Root() + "/Volumes", O_PATH | O_DIRECTORY);
  const Result<std::vector<Entry>> found = folder ? ReadEntries(folder.get()) : Failure(LastError());
  // With any other error, such as a missing "/Volumes", the start-up volume is alone.
  if (found.error() == tmfoErr) return found.failure();
  gMountPoints.clear();
  std::vector<Entry> entries = found.value_or({});
  // A folder is read in no fixed order. Sorting makes the order of the volumes, and the choice of
  // numbers when two clash, repeatable.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const Entry& entry : entries) {
    const Result<Status> status = StatusAt(folder.get(), entry.name);
    if (!entry.isFolder || !status) continue;
    const std::string path = Root() + "/Volumes/" + entry.name;
    // Mode 0555 makes a disc, which is locked and can be ejected; 0755 makes an ordinary disk.
    const bool isDisc = (status->stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    gMountPoints.emplace(entry.name, path);
    mounts.push_back({.path = path, .device = path, .isLocked = isDisc, .isEjectable = isDisc});
  }
  return mounts;
}

// Volumes that have gone are passed over, since their numbers may have been given out again.
Volume* FindMounted(VRefNum vRefNum) {
  for (Volume& volume : gVolumes) {
    if (volume.isMounted && volume.vRefNum == vRefNum) return &volume;
  }
  return nullptr;
}

// A hash of the path, so that every process numbers a volume alike.
VRefNum NumberFor(const std::string& path) {
  if (path == Root()) return kStartupVolume;
  // Without the root's own path, a volume gets the same number wherever the root lies. A remainder
  // of 5 gives -106, and if another path has that, -107 is next.
  for (size_t hash = std::hash<std::string>()(path.substr(Root().size()));; ++hash) {
    const VRefNum number = kStartupVolume - 1 - hash % kVolumeNumbers;
    const Volume* other = FindMounted(number);
    // A disk that was swapped for another at the same path still counts as mounted at this point.
    // The new one takes over its number, and `ScanVolumes` then marks the old one as gone.
    if (!other || other->mount.path == path) return number;
  }
}

Volume* VolumeFor(const Mount& mount) {
  const Result<Status> root = StatusAt(AT_FDCWD, mount.path + "/");
  for (Volume& volume : gVolumes) {
    if (!volume.isMounted || volume.mount.path != mount.path) continue;
    // A volume does not go away while this process acts as a user who cannot reach it.
    if (root ? volume.folders.rootIdentity() == Identity(*root) : root.error() == afpAccessDenied) {
      // The lock and the other properties may have changed, but the number and the folder table
      // are kept, so IDs given out earlier still hold.
      volume.mount = mount;
      return &volume;
    }
  }
  if (!root) return nullptr;
  const std::string name = mount.path == Root() ? std::string(kStartupVolumeName) : LastName(mount.path);
  gVolumes.push_back({NumberFor(mount.path), name, mount, FolderTable(mount.path, *root)});
  return &gVolumes.back();
}

}  // namespace

std::vector<Volume*> ScanVolumes() {
  EndNewFile();  // the disk that it is on may have been swapped for another
  // Running out of descriptors must not pass for every disk having gone.
  static std::vector<Mount> mounts;
  // After a failure, `mounts` still has the list of the last scan that succeeded.
  if (auto fresh = Root().empty() ? HostMounts() : ConfinedMounts()) mounts = std::move(*fresh);
  std::vector<Volume*> mounted;
  for (const Mount& mount : mounts) {
    if (Volume* volume = VolumeFor(mount)) mounted.push_back(volume);
  }
  // Must follow all calls of `VolumeFor`, which go by the marks of the previous scan.
  for (Volume& volume : gVolumes) {
    volume.isMounted = std::find(mounted.begin(), mounted.end(), &volume) != mounted.end();
    // An open descriptor keeps a file system busy, and the disk could not be unmounted for
    // ejection.
    if (!volume.isMounted || volume.mount.isEjectable) volume.folders.CloseAll();
  }
  return mounted;
}

Volume* FindVolume(VRefNum vRefNum) {
  if (Volume* volume = FindMounted(vRefNum)) return volume;
  // No volume has a number above the start-up volume's, so a scan would be wasted.
  if (vRefNum > kStartupVolume) return nullptr;
  ScanVolumes();
  return FindMounted(vRefNum);
}

Volume* VolumeOfPath(std::string_view path) {
  Volume* nearest = nullptr;
  for (Volume* volume : ScanVolumes()) {
    // Volumes can lie inside one another, and the start-up volume holds them all, so the longest
    // mount path wins.
    const bool isNearer = !nearest || volume->mount.path.size() > nearest->mount.path.size();
    if (isNearer && IsWithin(path, volume->mount.path)) nearest = volume;
  }
  return nearest;
}

bool IsMountPoint(const FolderHandle& parent, const std::string& name) {
  const auto [first, last] = gMountPoints.equal_range(name);
  // Most names are not in the table, and this spares them reading the folder's path.
  if (first == last) return false;
  const std::string folder = ReadLinkAt(AT_FDCWD, PathOfDescriptor(parent->get())).value_or({});
  const std::string path = (folder == "/" ? "" : folder) + "/" + name;
  return std::any_of(first, last, [&](const auto& entry) { return entry.second == path; });
}

bool IsAnotherWorld(const std::string& path) {
  const auto liesThere = [&](const Volume& volume) { return volume.isMounted && volume.mount.path == path; };
  // Only the top of such a tree matches, not the folders inside it.
  return IsAmong(path, kKernelTrees) || std::any_of(gVolumes.begin(), gVolumes.end(), liesThere);
}

void ForgetVolumes() {
  EndNewFile();
  for (Volume& volume : gVolumes) volume.folders.CloseAll();
  // Every `Volume` pointer that was given out is invalid from here on.
  gVolumes.clear();
}

}  // namespace host
