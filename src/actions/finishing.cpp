#include "actions/finishing.h"

#include <algorithm>
#include <climits>

#include "actions/action_entries.h"
#include "actions/open_folder_chain.h"
#include "archive/catalog.h"
#include "archive/install_locations.h"
#include "common/finder.h"
#include "common/strings.h"
#include "install/permissions.h"
#include "platform/core/clock.h"
#include "platform/core/gestalt.h"
#include "platform/files/aliases.h"
#include "platform/files/bundles.h"
#include "platform/files/catalog.h"
#include "platform/files/folders.h"
#include "platform/files/names.h"
#include "platform/system/apple_events.h"
#include "platform/system/desktop.h"
#include "screens/progress.h"
#include "shell/main_loop.h"
#include "shell/settings.h"

namespace {

constexpr OSType kFinderEventClass = "fndr"_os;
constexpr OSType kFinderUpdateEvent = "fupd"_os;
constexpr OSType kKernelExtensionType = "KEXT"_os;

constexpr uint16_t kFirstSystemWithFinderEvents = 0x0700;
constexpr uint16_t kFirstSystemWithRegistration = 0x1030;
constexpr Ticks kLeastFinishingTime = 60;

bool SystemIsAtLeast(uint16_t version) {
  return LowHalf(Gestalt(gestaltSystemVersion).value_or(0)) >= version;
}

OSErr SendToFinder(OSType eventClass, OSType eventID, const Result<Bytes>& alias) {
  if (!alias) return alias.error();
  AppleEvent event = {.eventClass = eventClass, .eventID = eventID};
  return AESendToSignature(event.PutAlias(keyDirectObject, *alias), kFinderSignature);
}

void SyncLaunchServices(const FSSpec& item) {
  if (SendToFinder(kFinderEventClass, kFinderUpdateEvent, NewAliasMinimal(item)) != noErr) return;
  if (SystemIsAtLeast(kFirstSystemWithRegistration)) LSRegisterFSRef(item);
}

void SendOpenFolderEvent(const FSSpec& item) {
  SendToFinder(kCoreEventClass, kAEOpenDocuments, NewAlias(item));
}

bool HasBundleFlag(const FileItemRec& entry) { return entry.finderFlags & kHasBundle; }

bool DirContainsBundle(int index) {
  const int depth = gfFiles[index].depth + 1;
  return std::any_of(gfFiles.begin() + index + 1, gfFiles.begin() + EndOfContents(index),
                     [&](const FileItemRec& entry) {
                       return entry.depth == depth && entry.IsFile() &&
                              entry.flags.Has(ItemFlag::kInstalled) && HasBundleFlag(entry);
                     });
}

bool IsKernelExtension(const FSSpec& folder) {
  const Result<CFBundle> bundle = CFBundle::Create(folder);
  return bundle && bundle->PackageInfo().type == kKernelExtensionType;
}

// A symbolic link is given to root itself, and not followed.
void SetKEXTsToRoot(const FSSpec& folder) {
  SetOwnerToRoot(folder);
  FSpIterateDirectory(folder, [](const FSSpec& item, bool) {
    SetOwnerToRoot(item);
    return true;
  });
}

std::optional<LocationKind> FontsLocation() {
  const InstallLocList& list = gPreProcessInstLocHdl;
  const auto fonts = std::find_if(list.begin(), list.end(), [](const InstallLocEntry& location) {
    return location.locRes && location.locRes->locCode == kFontsFolderType;
  });
  return fonts == list.end() ? std::nullopt : std::optional(LocationKind(fonts - list.begin() + 1));
}

// Walks the catalog once, in order.
class Announcer {
 public:
  void Announce(int index) {
    const FileItemRec& entry = gfFiles[index];
    if (entry.depth == 0) bundleDepth_ = INT_MAX;
    if (entry.IsFolder()) {
      if (entry.flags.Has(ItemFlag::kCreated)) AnnounceFolder(index);
      if (HasBundleFlag(entry)) bundleDepth_ = std::min<int>(bundleDepth_, entry.depth);
    } else if (entry.flags.Has(ItemFlag::kInstalled)) {
      entry.IsAction() ? OpenFoundItem(entry) : AnnounceFile(entry);
    }
  }

 private:
  // Everything is in place by now, so a folder needs to be announced only once.
  static bool AddNew(std::vector<FolderID>& folders, FolderID folder) {
    if (std::find(folders.rbegin(), folders.rend(), folder) != folders.rend()) return false;
    folders.push_back(folder);
    return true;
  }

  void AnnounceFile(const FileItemRec& file) {
    const FolderID folder = file.installedFolder();
    if (file.locationKind.value() == fontsLocation_ && AddNew(fontFolders_, folder)) FMActivateFonts(folder);
    if (file.fileType == kApplicationType) SyncLaunchServices(GetNewShortItemName(file));
    if (file.locationKind != LocationKind::kInstallFolder && AddNew(changedFolders_, folder)) {
      FNNotify(folder);
    }
    if (file.flags.Has(ItemFlag::kOpenAfterInstall)) SendOpenFolderEvent(GetNewShortItemName(file));
  }

  static void OpenFoundItem(const FileItemRec& action) {
    if (!action.flags.Has(ItemFlag::kOpenAfterInstall)) return;
    // With the enclosing-folder flag a file target has become its folder, whose own name the action holds:
    // taken as a file, that name would be looked for inside the folder and open the wrong item or none.
    const bool foundFile = action.targetKind() == TargetKind::kFile && !IsTargetAFolder(action);
    SendOpenFolderEvent(ItemIn(action.installedFolder(), foundFile ? action.secondName.view() : ""));
  }

  bool ParentIsBundle(const FileItemRec& entry) const {
    return HasBundleFlag(entry) || bundleDepth_ < entry.depth;
  }

  void AnnounceFolder(int index) const {
    const FileItemRec& entry = gfFiles[index];
    const Result<FSSpec> folder = FSMakeFSSpec(entry.installedFolder());
    if (!folder) return;
    Switch2IndeterminateProgress(GetMessage(msg::kFinishing));
    MainLoop();

    if (!ParentIsBundle(entry)) {
      if (folder->parID == fsRtDirID) UpdateFinder(folder->parent());
      if (entry.depth == 0 || DirContainsBundle(index)) UpdateFinder(entry.installedFolder());
    }
    const bool namedKEXT = NameEndsWith(".kext", folder->name);
    if (HasBundleFlag(entry) || namedKEXT) {
      SyncLaunchServices(*folder);
      if (gInstallType.RunsPrivileged() && (namedKEXT || IsKernelExtension(*folder))) SetKEXTsToRoot(*folder);
    }
    if (entry.flags.Has(ItemFlag::kOpenAfterInstall)) SendOpenFolderEvent(*folder);
  }

  const std::optional<LocationKind> fontsLocation_ = FontsLocation();
  std::vector<FolderID> fontFolders_;
  std::vector<FolderID> changedFolders_;
  int bundleDepth_ = INT_MAX;  // the least of any bundle's since the last entry at the top
};

}  // namespace

void OpenInstalledFolders() {
  if (!SystemIsAtLeast(kFirstSystemWithFinderEvents) || !FindFinder()) return UpdateOpenFldrPath();

  const Ticks start = TickCount();
  Announcer announcer;
  for (int index = 0; index < gnFiles; ++index) announcer.Announce(index);
  if (gShowingBarber && gProgressDialog) {
    RunMainLoopUntil(start + kLeastFinishingTime);
    Switch2NormalProgress();
  }
}
