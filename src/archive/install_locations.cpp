/*
 * Reads the install locations from the application's resources and turns each into a folder when
 * asked. A run first loads the list, which also looks up the standard folders so that those marked
 * for creation exist early. The folders found then are not kept: each item later resolves its
 * location by number, in its own domain. Both paths meet in `Resolve`, which picks the method by
 * the location's kind.
 */
#include "archive/install_locations.h"

#include "archive/variables.h"
#include "common/resource_files.h"
#include "install/run_flags.h"
#include "platform/core/byte_stream.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/system/processes.h"
#include "platform/system/standard_error.h"
#include "screens/candidate_volumes.h"
#include "screens/destination.h"
#include "shell/privileges.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"

InstallLocList gPreProcessInstLocHdl;

namespace {

constexpr OSType kInstallLocType = "INLC"_os;
constexpr int kLevelsToBundle = 3;  // MacOS, Contents, the bundle
constexpr uint32_t kFirstSystemWithWidgets = 0x100400;

Result<FolderID> FirstVolumeRoot() {
  if (gCandidateHdl.empty()) return Failure(nsvErr);
  return FolderID{gCandidateHdl.front().vRefNum, fsRtDirID};
}

// One level up is the folder that holds the executable. The climb ends at the volume's root.
Result<FolderID> GetInstallerLocation(int levels) {
  const Result<ProcessInfoRec> process = GetProcessInformation(GetCurrentProcess());
  if (!process) return process.failure();
  FolderID folder = process->processAppSpec.parent();
  // The process gives level 1, MacOS. Three levels make two steps, through Contents to the bundle,
  // and a fourth level reaches the folder around the bundle.
  for (; levels > 1 && folder.dirID != fsRtDirID; --levels) {
    const Result<CatInfo> info = PBGetCatInfoSync(folder);
    if (!info) return info.failure();
    folder = info->spec.parent();
  }
  return folder;
}

Result<FolderID> GetInstallerVarLocation() {
  const std::string_view path = GetVariable("InstallVar").text();
  if (path.empty()) return Failure(fnfErr);
  const Result<FSSpec> folder = FSMakeFSSpec({}, path);
  if (!folder) return folder.failure();
  return FSpGetDirectoryID(*folder);
}

Result<FolderID> GetWidgetLocation(VRefNum domain) {
  if (gSystemVersion < kFirstSystemWithWidgets) return Failure(fnfErr);
  const Result<FolderID> library = FindFolder(domain, kDomainLibraryFolderType, kCreateFolder);
  if (!library) return library;
  const FSSpec widgets = ItemIn(*library, "Widgets");
  // The folder is made when it is missing, whatever the location's own create flag says, since
  // special codes are resolved without their flags.
  return ItemExists(widgets) ? FSpGetDirectoryID(widgets) : FSpDirCreate(widgets);
}

Result<FolderID> FindSpecialFolder(OSType code, VRefNum domain) {
  switch (code) {
    case kFirstVolumeRootLoc: return FirstVolumeRoot();
    case kInstallerBundleLoc: return GetInstallerLocation(kLevelsToBundle);
    case kBesideInstallerLoc: return GetInstallerLocation(kLevelsToBundle + 1);
    case kPathVariableLoc: return GetInstallerVarLocation();
    case kWidgetsLoc: return GetWidgetLocation(domain);
    default: return Failure(fnfErr);
  }
}

std::optional<FolderID> IfFound(const Result<FolderID>& folder) {
  return folder ? std::optional(*folder) : std::nullopt;
}

ResolvedLocation Resolve(const InstallLocIndivResRec& location, VRefNum domain) {
  switch (location.locKind) {
    case InstallLocKind::kStandardFolder: {
      const bool create = location.locFlags.Has(InstallLocFlag::kCreate);
      const Result<FolderID> folder =
          FindFolder(domain, location.locCode, create ? kCreateFolder : kDontCreateFolder);
      return {IfFound(folder), folder.error()};
    }
    case InstallLocKind::kExternalCode:
      WriteStandardError(" Install Location External Code not Yet Supported ");
      // The caller gets a folder and an error together: the first volume's root stands in, and
      // fnfErr tells that the location itself was not resolved.
      return {IfFound(FirstVolumeRoot()), fnfErr};
    // Only the folder is passed on. When the search fails, the caller gets no folder and still
    // sees noErr, so it must test the folder itself.
    case InstallLocKind::kSpecial: return {IfFound(FindSpecialFolder(location.locCode, domain))};
  }
  // The kind comes straight from the resource and may be none of the three.
  return {.error = fnfErr};
}

VRefNum DomainOfStandardFolders() {
  switch (gInstallType.systemFolderTarget) {
    case SystemFolderTarget::kDestinationVolume: return gReply.vRefNum;
    case SystemFolderTarget::kDestinationSystemFolder: return gUserVRefNum;
    default: return kOnSystemDisk;
  }
}

InstallLocList LoadLocations() {
  const CurResFileKeeper keeper;
  // The search below looks in the current resource file, so the application's file is made current
  // for it.
  UseResFile(gAppResRefNum);
  const ResourceMap* resources = GetResourceMap(gAppResRefNum);
  size_t missing = resources ? resources->OfType(kInstallLocType).size() : 0;

  // A resource with an ID off the grid is counted but never found; then the IDs run out.
  InstallLocList list;
  for (int id = kFirstInstallLocID; missing > 0 && id <= INT16_MAX; id += kInstallLocIDStep) {
    const std::optional<Bytes> resource = MyGet1Resource(kInstallLocType, id);
    if (!resource) continue;
    // Fills a gap in the IDs with empty entries, so that position follows from the ID. If 20000 is
    // followed by 20020, the list grows to 2 and the new one becomes location 3. IDs only rise, so
    // this never drops an entry.
    list.resize((id - kFirstInstallLocID) / kInstallLocIDStep);
    list.push_back({RecordFrom<InstallLocIndivResRec>(*resource)});
    --missing;
  }
  return list;
}

}  // namespace

InstallLocList ProcessInstallLocations() {
  InstallLocList list = LoadLocations();
  for (const auto& [location] : list) {
    // Cancelling stops only the creation of folders. The list returned still holds every location.
    if (gDoCancel) break;
    // Only to create the folder. Each item resolves it anew, in its own domain, and hears of any failure
    // then.
    if (location && location->locKind == InstallLocKind::kStandardFolder) {
      Resolve(*location, DomainOfStandardFolders());
    }
  }
  return list;
}

ResolvedLocation ProcessInstLocByItem(const InstallLocList& list, int number, VRefNum domain) {
  // Numbers outside the list and gaps in the IDs end alike, without a folder.
  if (number < 1 || number > std::ssize(list) || !list[number - 1].locRes) return {.error = fnfErr};
  const InstallLocIndivResRec& location = *list[number - 1].locRes;
  if (domain != kUserDomain) return Resolve(location, domain);

  // Has to stay alive until `Resolve` has returned, because the folders are looked up and made in
  // there.
  const ConsoleUserScope user;
  // Resolved as root instead, the user's folders would be made, and then owned, by root.
  if (user.error() != noErr) return {.error = user.error()};
  return Resolve(location, domain);
}
