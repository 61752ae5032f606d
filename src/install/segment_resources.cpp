/*
 * Lets the entries of a sub-disk use the resources of the application that holds the segment.
 * OpenSubResFile finds and opens them, records them in gResRefNum, and hands that number to the
 * entries before localizing. CloseSubResFile takes it away from them again and returns to the
 * installer's own resources.
 */
#include "install/segment_resources.h"

#include "archive/catalog.h"
#include "archive/localization.h"
#include "common/resource_files.h"
#include "install/segments.h"
#include "platform/files/catalog.h"
#include "platform/files/forks.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "shell/run_state.h"

RefNum gResRefNum = kResFileNotOpened;
uint32_t gSubDisk = 0;

namespace {

constexpr std::string_view kArchiveFolderInBundle = "InstallerData";
constexpr std::string_view kResourcesInBundle = "Resources/Installer.rsrc";

bool IsApplicationFile(const FSSpec& segment) {
  // A file whose Finder info cannot be read counts as no application.
  return FSpGetFInfo(segment).value_or({}).fdType == "APPL"_os;
}

// The folder of a bundle's data, whose resources lie beside it.
Result<CatInfo> BundleDataFolder(const FSSpec& segment) {
  // For a segment X/InstallerData/S the data folder is InstallerData, and the resources are sought
  // at X/Resources/Installer.rsrc.
  const Result<CatInfo> dataFolder = PBGetCatInfoSync(segment.parent());
  if (!dataFolder || dataFolder->spec.name != kArchiveFolderInBundle) return Failure(fnfErr);
  return dataFolder;
}

// A file of type 'APPL' has its resources in its resource fork, a bundle in a resource file beside its data.
Result<RefNum> OpenApplicationResources(const FSSpec& segment) {
  if (IsApplicationFile(segment)) return FSpOpenResFile(segment);
  const Result<CatInfo> dataFolder = BundleDataFolder(segment);
  if (!dataFolder) return dataFolder.failure();
  const Result<FSSpec> resources = FindRelativeItem(dataFolder->spec.parent(), kResourcesInBundle);
  return resources ? FSOpenResourceFile(*resources) : resources.failure();
}

}  // namespace

bool IsApplicationSegment(RefNum segment) {
  const Result<FSSpec> file = GetFileLocation(segment);
  return file && (IsApplicationFile(*file) || BundleDataFolder(*file));
}

void OpenSubResFile(RefNum segment) {
  const Result<FSSpec> file = GetFileLocation(segment);
  if (!file) return;
  const CurResFileKeeper keeper;
  const Result<RefNum> resources = OpenApplicationResources(*file);
  if (!resources) return;
  // Set only after a successful opening, and before SetFilesResRefNum, which reads it.
  gResRefNum = *resources;
  SetResArray(ResSlot::kSegment, 0, gResRefNum);
  SetFilesResRefNum();
  DoDynamicLocalization(LocalizationPass::kOtherDisk);
}

void SetFilesResRefNum() {
  for (FileItemRec& item : gfFiles) {
    if (item.subDiskID == gSubDisk) item.resRefNum = gResRefNum;
  }
}

void CloseSubResFile() {
  const RefNum resources = std::exchange(gResRefNum, gAppResRefNum);
  // Nothing to close when no file was opened or the installer's own is in use, so a second call
  // does nothing.
  if (resources == kResFileNotOpened || resources == gAppResRefNum) return;
  // Their disk has to be in again before they are handled.
  for (FileItemRec& item : gfFiles) {
    // Cleared by number, whatever the sub-disk, so that no entry keeps a reference to the file
    // closed below.
    if (item.resRefNum == resources) item.resRefNum = kResFileNotOpened;
  }
  CloseILRSFile(ResSlot::kSegment);
  CloseResFile(resources);
  ClearResArray(ResSlot::kSegment);
}
