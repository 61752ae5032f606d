// The host's file systems, or the folders that stand for them under QUENNELBRY_ROOT, as volumes.
#pragma once

#include "platform/files/host_folder_table.h"

namespace host {

constexpr VRefNum kStartupVolume = -100;

struct Mount {
  std::string path;    // without a final "/"
  std::string device;  // as `udisksctl` knows it
  bool isLocked = false;
  bool isRemote = false;
  bool isEjectable = false;
  bool isAutoMounted = false;
};

struct Volume {
  VRefNum vRefNum;
  std::string name;  // a host name
  Mount mount;
  FolderTable folders;
  bool isMounted = true;
  DirID openFolderChain = 0;
  std::set<DirID> trashFolders;  // those that `FindFolder` has given out
};

// Looks at the host afresh. The start-up volume comes first. A `Volume` outlives its mount.
std::vector<Volume*> ScanVolumes();

// Null when it was not mounted at the last scan and is not now.
Volume* FindVolume(VRefNum vRefNum);

// The volume that holds a path which has no links in it. Null outside QUENNELBRY_ROOT.
Volume* VolumeOfPath(std::string_view path);

// Whether anything at all is mounted on that folder.
bool IsMountPoint(const FolderHandle& parent, const std::string& name);

// Whether a path is another volume, or one of the kernel's own trees.
bool IsAnotherWorld(const std::string& path);

// Forgets all volumes and folders, as a new process would. For a test that changes its root.
void ForgetVolumes();

}  // namespace host
