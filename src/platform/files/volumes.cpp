/*
 * Reports on the mounted volumes and asks the host to flush or unmount them. A volume number leads
 * either to the host layer's record of it, through `Mounted`, or to its opened root folder,
 * through `BeginCallOnRoot`, where a system call needs a descriptor. Facts such as being locked or
 * remote come from the record, and sizes from the file system itself.
 */
#include "platform/files/volumes.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include "platform/core/host_environment.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_folders.h"
#include "platform/files/host_names.h"
#include "platform/files/names.h"
#include "platform/system/host_commands.h"

using host::Volume;

namespace {

constexpr uint16_t kRemoteFileSystemID = 0x4E4A;

Result<Volume*> Mounted(VRefNum vRefNum) {
  if (Volume* volume = host::FindVolume(vRefNum)) return volume;
  return Failure(nsvErr);
}

Result<host::Item> BeginCallOnRoot(VRefNum volume) { return host::BeginCallOn({volume, fsRtDirID}); }

// A command that could not be run counts as one that failed. udisksctl may not ask for a password
// here, so it fails where it would need one.
bool AskToUnmount(const std::string& device) {
  return host::RunCommand("udisksctl",
                          {"unmount", "--no-user-interaction", "--block-device", host::Operand(device)})
             .value_or(EXIT_FAILURE) == EXIT_SUCCESS;
}

}  // namespace

std::vector<VRefNum> MountedVolumes() {
  std::vector<VRefNum> numbers;
  for (const Volume* volume : host::ScanVolumes()) numbers.push_back(volume->vRefNum);
  return numbers;
}

VRefNum LMGetBootDrive() { return host::kStartupVolume; }

Result<FolderID> HGetVol() {
  const Result<FSSpec> executable = FSPathMakeSpec(host::ExecutablePath());
  return executable ? Result(executable->parent()) : executable.failure();
}

Result<VolumeInfo> PBHGetVInfoSync(VRefNum volume) {
  host::ScanVolumes();
  const Result<host::Item> root = BeginCallOnRoot(volume);
  if (!root) return root.failure();
  struct statvfs space {};
  if (fstatvfs(root->folder(), &space) != 0) return Failure(host::LastError());
  const host::Mount& mount = root->volume->mount;
  // Blocks are counted in units of `f_frsize`, and the products are taken in 64 bits: 2,000,000
  // blocks of 4096 bytes are 8,192,000,000 bytes, too many for 32. `f_bavail` leaves out the
  // blocks reserved for the superuser.
  return VolumeInfo{.vRefNum = volume,
                    .name = host::ShortName(root->volume->name),
                    .fileSystemID = mount.isRemote ? kRemoteFileSystemID : uint16_t{0},
                    .blockSize = static_cast<uint32_t>(space.f_frsize),
                    .totalBytes = uint64_t{space.f_blocks} * space.f_frsize,
                    .freeBytes = uint64_t{space.f_bavail} * space.f_frsize,
                    .isLocked = mount.isLocked};
}

Result<VolumeParms> HGetVolParms(VRefNum volume) {
  const Result<Volume*> mounted = Mounted(volume);
  if (!mounted) return mounted.failure();
  const host::Mount& mount = (*mounted)->mount;
  return VolumeParms{.isRemote = mount.isRemote,
                     .isEjectable = mount.isEjectable,
                     .isAutoMounted = mount.isAutoMounted,
                     .supportsCatSearch = !mount.isRemote,
                     .hasDesktopDB = !mount.isRemote && !mount.isLocked};
}

Result<DirID> GetOpenFolderChain(VRefNum volume) {
  const Result<Volume*> mounted = Mounted(volume);
  return mounted ? Result((*mounted)->openFolderChain) : mounted.failure();
}

OSErr SetOpenFolderChain(VRefNum volume, DirID first) {
  const Result<Volume*> mounted = Mounted(volume);
  if (mounted) (*mounted)->openFolderChain = first;
  return mounted.error();
}

OSErr FlushVol(VRefNum volume) {
  const Result<host::Item> root = BeginCallOnRoot(volume);
  // Two cases end here: a root that cannot be opened, and a locked volume, which is not flushed.
  if (!root || root->volume->mount.isLocked) return root.error();
  // Opened anew for reading, as syncfs refuses a descriptor that was made with O_PATH.
  if (const host::Descriptor readable = host::OpenAt(root->folder(), ".", O_RDONLY | O_DIRECTORY)) {
    return host::ErrorOf(syncfs(readable.get()));
  }
  // Without a readable root, every file system is flushed instead. sync reports no errors, so
  // neither does this path.
  sync();
  return noErr;
}

OSErr UnmountVol(VRefNum volume) {
  if (const OSErr err = host::BeginFileCall()) return err;
  const Result<Volume*> mounted = Mounted(volume);
  if (!mounted) return mounted.error();
  if (volume == host::kStartupVolume) return fBsyErr;
  const host::Mount mount = (*mounted)->mount;
  // Both steps must come before the host is asked: folders can be removed only while the volume is
  // mounted, and a descriptor still open on it would keep it busy.
  host::RemoveUnusedFolders(mount.path);
  (*mounted)->folders.CloseAll();
  const bool isUnmounted = AskToUnmount(mount.device);
  // Done whether or not the host agreed, so that the records match what is mounted now.
  host::ScanVolumes();
  return isUnmounted ? noErr : fBsyErr;
}
