#include "platform/system/desktop.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/bundles.h"
#include "platform/files/catalog.h"
#include "platform/files/desktop_database.h"
#include "platform/files/names.h"
#include "platform/system/host_commands.h"

OSErr ICLaunchURL(std::string_view url) {
  // No URL begins with a dash, and the opener would take it for an option.
  if (url.empty() || url.starts_with('-') || url.find('\0') != std::string_view::npos) return icNoURLErr;
  return host::StartCommand("xdg-open", {std::string(url)});
}

OSErr FMActivateFonts(FolderID folder) {
  const Result<std::string> path = FSRefMakePath(ItemIn(folder, {}));
  if (!path) return path.error();
  const Result<int> status = host::RunCommand("fc-cache", {*path});
  if (!status) return status.error();
  return *status == 0 ? noErr : ioErr;
}

OSErr FNNotify(FolderID folder) {
  const Result<std::string> path = FSRefMakePath(ItemIn(folder, {}));
  if (!path) return path.error();
  // File managers watch the folders that they show, and setting a date wakes them even when it is the same.
  struct stat status {};
  if (lstat(path->c_str(), &status) != 0) return fnfErr;
  const timespec times[] = {status.st_atim, status.st_mtim};
  return utimensat(AT_FDCWD, path->c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? noErr : afpAccessDenied;
}

OSErr LSRegisterFSRef(const FSSpec& application) {
  const Result<CatInfo> info = PBGetCatInfoSync(application);
  if (!info) return info.error();
  OSType creator = info->finderInfo.fdCreator;
  if (info->isFolder) {
    const Result<CFBundle> bundle = CFBundle::Create(application);
    if (!bundle) return bundle.error();
    creator = bundle->PackageInfo().creator;
  }

  const Result<RefNum> database = PBDTGetPath(application.vRefNum);
  if (!database) return database.error();
  if (OSErr err = PBDTAddAPPL(*database, creator, application)) return err;
  return PBDTFlush(*database);
}
