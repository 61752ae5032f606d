/*
 * Finds the folder that plays a given part, such as preferences, fonts or trash, and makes it if
 * asked. FindFolder sends temporary folders and the trash to functions of their own and looks up
 * the rest in a table of paths. FolderAt turns a path into a folder ID and can make missing
 * parents, while PrivateFolderIn also insists that the folder belongs to this user. Folders made
 * for this process alone are listed in gLentFolders, which removes them once they are empty.
 * NoteTrashed and RemoveUnusedFolders serve the other file calls.
 */
#include "platform/files/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/core/host_environment.h"
#include "platform/files/catalog.h"
#include "platform/files/host_folders.h"
#include "platform/files/host_names.h"
#include "platform/files/names.h"

using host::Volume;

namespace {

enum class Base { kNone, kHome, kData, kConfig, kCache, kDesktop, kDocuments };

// Says where one type of folder lies. `onVolume` is added to the volume's mount path, and `inBase`
// to the user's directory that `base` names. Fonts are thus in /usr/local/share/fonts below the
// mount path, and for a user in "fonts" within the data directory.
struct Convention {
  OSType type;
  const char* onVolume;     // null: only users have one
  Base base = Base::kNone;  // kNone: users have none of their own
  const char* inBase = "";
};

constexpr Convention kConventions[] = {
    {kApplicationsFolderType, "/opt", Base::kHome, "/Applications"},
    {kApplicationSupportFolderType, "/usr/local/share", Base::kData},
    {kDomainLibraryFolderType, "/usr/local/share", Base::kData},
    {kFontsFolderType, "/usr/local/share/fonts", Base::kData, "/fonts"},
    {kPreferencesFolderType, "/etc/xdg", Base::kConfig},
    {kCurrentUserFolderType, nullptr, Base::kHome},
    {kDesktopFolderType, nullptr, Base::kDesktop},
    {kDocumentsFolderType, nullptr, Base::kDocuments},
    {kSystemFolderType, "/usr/local"},
    {"root"_os, ""},
    {"usrs"_os, "/home"},
    {"uti\xC4"_os, "/opt", Base::kHome, "/Applications"},                        // utilities
    {"amnu"_os, "/usr/local/share/applications", Base::kData, "/applications"},  // the menu
    {"extn"_os, "/usr/local/lib", Base::kHome, "/.local/lib"},                   // extensions
    {"fram"_os, "/usr/local/lib", Base::kHome, "/.local/lib"},                   // frameworks
    {"info"_os, "/usr/local/share/doc", Base::kData, "/doc"},                    // documentation
    {"strt"_os, "/etc/xdg/autostart", Base::kConfig, "/autostart"},              // start-up items
    {"cach"_os, "/var/cache", Base::kCache},
    {"logs"_os, "/var/log", Base::kHome, "/.local/state"},
};

// The folders that were made only so that this process could be given one.
class LentFolders {
 public:
  // gLentFolders is static, so this runs at a normal exit of the process. Folders that still hold
  // something stay.
  ~LentFolders() { RemoveEmpty({}); }

  void Add(const std::string& path) { paths_.emplace_back(getpid(), path); }

  void RemoveEmpty(std::string_view within) {
    // Goes backwards, since FolderAt adds a parent before its child: the child must be gone before
    // the parent can be empty. Erasing at `i` also leaves the indexes still to come valid.
    for (size_t i = paths_.size(); i-- > 0;) {
      auto& [process, path] = paths_[i];
      // rmdir removes only empty folders. One that is in use stays on the list for a later try.
      if (process != getpid() || !host::IsWithin(path, within) || rmdir(path.c_str()) != 0) continue;
      // Puts the AppleDouble prefix before the last part of the path and removes that file too.
      // The changed path is not needed again, as its entry is erased next.
      unlink(path.insert(path.rfind('/') + 1, host::kAppleDoublePrefix).c_str());
      paths_.erase(paths_.begin() + i);
    }
  }

 private:
  std::vector<std::pair<pid_t, std::string>> paths_;  // a forked child leaves its parent's alone
};

LentFolders gLentFolders;

// The ID is kept beside the path to show whether the same folder is still there.
struct MadeFolder {
  std::string path;
  FolderID id;
};

// By the volume's path, the process and the user whom it acts as.
std::map<std::tuple<std::string, pid_t, uid_t>, MadeFolder> gTemporaryFolders;

std::string FromEnvironment(const char* variable, const char* inHome) {
  const char* value = getenv(variable);
  // A value that is not an absolute path is ignored, as the XDG convention demands.
  return value && value[0] == '/' ? PathOnStartupVolume(value) : host::HomeFolder() + inHome;
}

// Desktops keep these in a file of lines such as XDG_DESKTOP_DIR="$HOME/Schreibtisch".
std::string FromUserDirs(const char* variable, const char* inHome) {
  constexpr std::string_view kHomeMark = "$HOME";
  const std::string start = std::string(variable) + "=\"";
  std::ifstream file(FromEnvironment("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  // A variable set in the environment wins over the file: the loop then ends before it reads a
  // line.
  for (std::string line; !getenv(variable) && getline(file, line);) {
    if (!line.starts_with(start)) continue;
    // Takes what lies between the quotes. In the example above `start` has 17 characters and the
    // closing quote is at 35, which leaves the 18 of "$HOME/Schreibtisch".
    const std::string value = line.substr(start.size(), line.rfind('"') - start.size());
    if (value.starts_with(kHomeMark)) return host::HomeFolder() + value.substr(kHomeMark.size());
    if (value.starts_with('/')) return PathOnStartupVolume(value);
  }
  return FromEnvironment(variable, inHome);
}

std::string PathOf(Base base) {
  switch (base) {
    case Base::kData: return FromEnvironment("XDG_DATA_HOME", "/.local/share");
    case Base::kConfig: return FromEnvironment("XDG_CONFIG_HOME", "/.config");
    case Base::kCache: return FromEnvironment("XDG_CACHE_HOME", "/.cache");
    case Base::kDesktop: return FromUserDirs("XDG_DESKTOP_DIR", "/Desktop");
    case Base::kDocuments: return FromUserDirs("XDG_DOCUMENTS_DIR", "/Documents");
    default: return host::HomeFolder();
  }
}

// Tells what to do about a missing folder: report it, make it to stay, or make it and enter it in
// gLentFolders for removal.
enum class Making { kNever, kForGood, kForThisProcess };

Making MakingFor(FolderCreation creation, Making making) {
  return creation == kCreateFolder ? making : Making::kNever;
}

// Follows links, also in the last part of the path. If a parent is missing it calls itself for the
// parent: with only /a there, /a/b/c first makes /a/b and then c. Each folder made on the way is
// treated as `making` says.
Result<FolderID> FolderAt(const std::string& path, Making making = Making::kNever) {
  Result<FSSpec> spec = FSPathMakeSpec(path + "/", LastLink::kFollow);
  if (spec.error() == dirNFErr && making != Making::kNever && path.size() > host::Root().size()) {
    if (const Result<FolderID> parent = FolderAt(path.substr(0, path.rfind('/')), making); !parent) {
      return parent;
    }
    spec = FSPathMakeSpec(path, LastLink::kFollow);
  }
  // A missing parent and a missing folder both come out as fnfErr, the one code that LiesOn looks
  // for.
  if (!spec) return Failure(spec.error() == dirNFErr ? fnfErr : spec.error());
  const Result<FolderID> existing = FSpGetDirectoryID(*spec);
  if (existing.error() != fnfErr || making == Making::kNever) return existing;
  const Result<FolderID> made = FSpDirCreate(*spec);
  if (made && making == Making::kForThisProcess) gLentFolders.Add(path);
  return made;
}

// It is made so that only this user can enter it. One that somebody else has put there is refused.
Result<FolderID> PrivateFolderIn(const Result<FolderID>& parent, const std::string& path, Making making) {
  // Takes the parent as a Result, so that calls can be nested and the first failure comes through.
  if (!parent) return parent;
  const FSSpec spec = ItemIn(*parent, host::ShortName(path.substr(path.rfind('/') + 1)));
  if (making != Making::kNever && !ItemExists(spec)) {
    const Result<host::Item> item = host::Locate(spec, host::Access::kChange);
    if (!item) return item.failure();
    // The mode is given at creation, so the folder is never open to others, not even briefly. If
    // somebody makes one of that name after the check above, this fails and theirs is not used.
    if (mkdirat(item->folder(), item->name.c_str(), S_IRWXU) != 0) return Failure(host::LastError());
    if (making == Making::kForThisProcess) gLentFolders.Add(path);
    return FSpGetDirectoryID(spec);
  }
  // One look tells both which folder it is and whose, so that it cannot be swapped in between.
  const Result<CatInfo> info = PBGetCatInfoSync(spec);
  if (!info) return info.failure();
  if (info->permissions.userID != geteuid()) return Failure(afpAccessDenied);
  return info->isFolder ? Result(info->folder()) : Failure(dirNFErr);
}

Result<FolderID> PrivateFolderAt(const std::string& path, Making making) {
  // Just the last folder is private. Those above it are made by FolderAt in the usual way and may
  // be links.
  return PrivateFolderIn(FolderAt(path.substr(0, path.rfind('/')), making), path, making);
}

Result<FolderID> FolderButNoLinkAt(const std::string& path) {
  const Result<FSSpec> spec = FSPathMakeSpec(path);
  return spec ? FSpGetDirectoryID(*spec) : spec.failure();
}

// Whether a rename can lead from the volume to that path, or to what would be made there.
bool LiesOn(std::string path, const Volume& volume) {
  Result<FolderID> folder = FolderAt(path);
  // Climbs until something exists, because a folder yet to be made will lie on the same device as
  // its nearest existing parent.
  while (folder.error() == fnfErr && path.size() > host::Root().size()) {
    path.resize(path.rfind('/'));
    folder = FolderAt(path);
  }
  if (!folder || folder->vRefNum != volume.vRefNum) return false;
  const Result<host::Item> item = host::Locate(ItemIn(*folder, {}));
  const Result<host::Status> status = item ? item->status() : item.failure();
  // Devices are compared as well as volumes, since the host cannot rename from one device to
  // another.
  return status && host::Identity(*status).device == volume.folders.rootIdentity().device;
}

// Each process has its own, so that none removes, renames or deletes what another has put aside.
Result<FolderID> TemporaryFolder(const Volume& volume, FolderCreation creation) {
  // The key holds the process ID, so a forked child finds no entry and makes a folder of its own.
  // The reference stays valid and is filled in below.
  MadeFolder& known = gTemporaryFolders[{volume.mount.path, getpid(), geteuid()}];
  if (!known.path.empty()) {
    // Whoever may write the folder around it can have put something else in its place.
    const Result<FolderID> found = FolderButNoLinkAt(known.path);
    // The same folder is returned, and so is an error other than a missing item. If the folder is
    // gone or another one has its place, a new one is made.
    if (found ? *found == known.id : found.error() != fnfErr && found.error() != dirNFErr) return found;
  }
  if (creation != kCreateFolder) return Failure(fnfErr);
  if (volume.mount.isLocked) return Failure(vLckdErr);

  // This is the result if no place will do, unless the volume's own root gave a more exact reason.
  OSErr err = afpAccessDenied;
  for (const std::string& place :
       {volume.mount.path, host::HomeFolder(), host::Root() + "/var/tmp", host::Root() + "/tmp"}) {
    // The volume's root is tried first. The other places serve only if files can be renamed from
    // there to the volume.
    if (place != volume.mount.path && !LiesOn(place, volume)) continue;
    std::string made = place + "/" + std::string(host::kTemporaryFolderPrefix) + "XXXXXX";
    // mkdtemp replaces the six X's in `made` itself and lets only this user enter the folder.
    if (mkdtemp(made.data())) {
      gLentFolders.Add(made);
      const Result<FolderID> folder = FolderButNoLinkAt(made);
      if (folder) known = {made, *folder};
      return folder;
    }
    if (place == volume.mount.path) err = host::LastError();
  }
  return Failure(err);
}

Result<FolderID> TrashFolder(Volume* volume, FolderCreation creation) {
  const Making making = MakingFor(creation, Making::kForGood);
  std::string path = PathOf(Base::kData) + "/Trash";
  // The user's own trash serves if the item can be renamed into it. Otherwise the volume gets one
  // in its root, named by user: for user 1000 it is ".Trash-1000". Without a volume the user's own
  // is always taken.
  if (volume && !LiesOn(path, *volume)) path = volume->mount.path + "/.Trash-" + std::to_string(geteuid());
  const Result<FolderID> files = PrivateFolderIn(PrivateFolderAt(path, making), path + "/files", making);
  // PBCatMoveSync knows a trash folder by this set, and writes a record for what is moved there.
  if (files) host::FindVolume(files->vRefNum)->trashFolders.insert(files->dirID);
  return files;
}

// The start-up volume always has one, even where it is an empty folder or cannot be written.
Result<FolderID> StartupSystemFolder(const std::string& path, FolderCreation creation) {
  // Even a caller that asked for no new folder gets one, but it is removed again when this process
  // is done with it.
  const Result<FolderID> folder =
      FolderAt(path, creation == kCreateFolder ? Making::kForGood : Making::kForThisProcess);
  const bool isRefused = folder.error() == afpAccessDenied || folder.error() == vLckdErr;
  // Where the folder may not be made or entered, the root of the start-up volume takes its place.
  // Other errors are passed on.
  return isRefused ? FolderID{host::kStartupVolume, fsRtDirID} : folder;
}

Result<FolderID> ConventionalFolder(const Convention& convention, const Volume& volume, bool forUser,
                                    FolderCreation creation) {
  const bool isStartup = volume.vRefNum == host::kStartupVolume;
  const Making making = MakingFor(creation, Making::kForGood);
  if (!convention.onVolume || (forUser && convention.base != Base::kNone)) {
    const std::string path = PathOf(convention.base) + convention.inBase;
    // A user's folder is reported for another volume only if it lies there. The start-up volume
    // answers for it wherever it is.
    return isStartup || LiesOn(path, volume) ? FolderAt(path, making) : Failure(fnfErr);
  }
  const std::string path = volume.mount.path + convention.onVolume;
  return isStartup && convention.type == kSystemFolderType ? StartupSystemFolder(path, creation)
                                                           : FolderAt(path, making);
}

std::string PercentEncoded(std::string_view path) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string encoded;
  for (const uint8_t byte : path) {
    // Bytes from 0x80 up are encoded before isalnum can judge them by the locale. A slash stays,
    // as it parts the folders. "My Käse" in UTF-8 becomes "My%20K%C3%A4se".
    if (byte < 0x80 && (isalnum(byte) || std::string_view("/-_.~").find(byte) != std::string_view::npos)) {
      encoded += static_cast<char>(byte);
    } else {
      encoded += {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
    }
  }
  return encoded;
}

}  // namespace

Result<FolderID> FindFolder(VRefNum volumeOrDomain, OSType type, FolderCreation creation) {
  if (volumeOrDomain == kClassicDomain || volumeOrDomain == kNetworkDomain) return Failure(fnfErr);
  const bool forUser = volumeOrDomain == kUserDomain;
  // Values up to kUserDomain are domains and mean the start-up volume; the rest are volumes. The
  // two domains refused above must be out of the way by now.
  Volume* volume = host::FindVolume(volumeOrDomain <= kUserDomain ? host::kStartupVolume : volumeOrDomain);
  if (!volume) return Failure(nsvErr);

  if (type == kTemporaryFolderType || type == kChewableItemsFolderType) {
    if (!forUser) return TemporaryFolder(*volume, creation);
    // The user domain has one shared folder in the cache directory, and not one for each process.
    return PrivateFolderAt(PathOf(Base::kCache) + "/quennelbry",
                           MakingFor(creation, Making::kForThisProcess));
  }
  if (type == kTrashFolderType || type == kWhereToEmptyTrashFolderType) {
    return TrashFolder(forUser ? nullptr : volume, creation);
  }
  // The first row with the type decides, so a type should have one row.
  for (const Convention& convention : kConventions) {
    if (convention.type == type) return ConventionalFolder(convention, *volume, forUser, creation);
  }
  return Failure(fnfErr);
}

namespace host {

// Writes the record by which the host's desktops can put an item back. The item must already be in
// the "files" folder of the trash, since the paths below start there.
void NoteTrashed(const std::string& formerPath, const Item& item) {
  const time_t now = time(nullptr);
  tm fields{};
  // The sample date gives the size: 19 characters and the closing zero. strftime fills exactly
  // that in local time.
  char date[sizeof("2000-01-01T00:00:00")] = {};
  strftime(date, sizeof(date), "%FT%T", localtime_r(&now, &fields));
  const std::string record =
      "[Trash Info]\nPath=" + PercentEncoded(formerPath) + "\nDeletionDate=" + date + "\n";

  // The result is not looked at, as the folder is usually there already. If it could not be made,
  // no file opens below and no record is written.
  mkdirat(item.folder(), "../info", S_IRWXU);
  const Descriptor folder = OpenAt(item.folder(), "../info", O_PATH | O_DIRECTORY);
  // O_TRUNC clears what an earlier item of the same name has left. The record bears the name that
  // the item has in the trash, which need not be its former one.
  const Descriptor file =
      OpenAt(folder.get(), item.name + ".trashinfo", O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
  if (file) WriteAt(file.get(), 0, AsBytes(record));
}

void RemoveUnusedFolders(std::string_view within) { gLentFolders.RemoveEmpty(within); }

}  // namespace host
