#include "archive/catalog_loader.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "archive/catalog.h"
#include "archive/catalog_parser.h"
#include "archive/decompressor.h"
#include "archive/requirements.h"
#include "archive/variables.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/resource_files.h"
#include "install/segments.h"
#include "platform/core/clock.h"
#include "platform/core/scope_exit.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "screens/candidate_volumes.h"
#include "shell/fatal_exit.h"
#include "shell/multi_cd.h"
#include "shell/parameter_block.h"
#include "shell/privileges.h"
#include "shell/run_state.h"

namespace {

constexpr ResID kRequirementsID = 1000;
constexpr ResID kVariablesID = 5000;
constexpr ResID kEasyTextID = 1001;
constexpr ResID kUninstallTextID = 2001;
constexpr std::string_view kArchivePath = ":Contents:InstallerData:Installer.data";

OSErr LoadRequirementsAndVariables() {
  gGestaltList = ValidateGestaltHdl(MyGet1Resource("GLST"_os, kRequirementsID).value_or(Bytes()));
  gInstallVarListP.reset();
  const std::optional<Bytes> variables = MyGet1Resource("Vars"_os, kVariablesID);
  return variables ? SetupInstallVarList(*variables) : noErr;
}

Handle LoadText(ResID id) {
  const std::optional<Bytes> text = MyGet1Resource("TEXT"_os, id);
  return text ? NewHandle(*text) : Handle();
}

Result<RefNum> OpenArchive(const FSSpec& program, const std::optional<FSSpec>& bundleOnCD) {
  const Result<FSSpec> bundle = bundleOnCD ? *bundleOnCD : GetBundleFSSpec();
  if (!bundle) return FSpOpenDF(program, fsRdPerm);
  const Result<FolderID> folder = FSpGetDirectoryID(*bundle);
  if (!folder) return folder.failure();
  const Result<FSSpec> archive = FSMakeFSSpec(*folder, kArchivePath);
  if (!archive) return archive.failure();
  return FSpOpenDF(*archive, fsRdPerm);
}

// A copy that could not be made has been reported, and is not launched: one made in part would find no
// archive, and the run would end with nothing installed as though it had gone well.
[[noreturn]] void RelaunchFromHardDisk() {
  const Result<FSSpec> copy = CopyCDInstallerToHD();
  if (!copy) MyExitToShellSilently(copy.error());
  HandOverToCopy(*copy);
}

OSErr ParseBody(RefNum file, uint64_t position, const SegmentHeader& segment, const CatalogHeader& catalog) {
  CatalogReader reader([file](uint64_t at, MutableByteSpan buffer) { return ReadData(file, at, buffer); },
                       position);
  return ParseCatalog(reader, segment, catalog.entryCount, gAppResRefNum);
}

Result<FSSpec> CreateTemporaryFile(VRefNum volume) {
  // A volume without a temporary folder of ours cannot take the file either.
  const Result<FolderID> folder = GetTemporaryFolder(volume);
  if (!folder) return folder.failure();
  FSSpec file;
  OSErr err = dupFNErr;
  for (Ticks name = TickCount(); err == dupFNErr; ++name) {  // a name that is taken is followed by the next
    file = ItemIn(*folder, NumToString(name));
    err = CreateFile(file);
  }
  if (err) return Failure(err);
  return file;
}

Result<RefNum> OpenTemporaryFile(const FSSpec& file) {
  FSpSetIsInvisible(file);
  const Result<RefNum> fork = FSpOpenDF(file, fsRdWrPerm);
  if (!fork) HDelete(file);  // or nothing would ever delete it
  return fork;
}

OSErr Expand(uint64_t position, uint32_t compressedLength, RefNum destination) {
  if (OSErr err = SetFPos(gSeg1RefNum, position)) return err;
  QARN4PB block = {.readProc = [](MutableByteSpan buffer) -> Result<size_t> {
                     const ReadResult read = FSRead(gSeg1RefNum, buffer);
                     if (read.error) return Failure(read.error);
                     return read.count;
                   },
                   .writeProc = [destination](ByteSpan data) { return WriteDataCurPos(destination, data); },
                   .compressedSize = compressedLength};
  return QARN4(block);
}

// The first candidate volume, and every other volume from there down in number, as the volumes were once
// numbered in the order of mounting.
std::vector<VRefNum> VolumesFromTheFirstDown() {
  if (gCandidateHdl.empty()) return {};
  const VRefNum first = gCandidateHdl.front().vRefNum;
  std::vector<VRefNum> volumes = MountedVolumes();
  std::erase_if(volumes, [first](VRefNum volume) { return volume >= first; });
  std::ranges::sort(volumes, std::greater());
  volumes.insert(volumes.begin(), first);
  return volumes;
}

// Gives an open temporary file, on the first volume that will take it and the catalog: one that takes no file
// is passed over, as is one that turns out to be full once the file is open. Past the last volume there is
// none on which to make the file.
Result<RefNum> UncompCatalog(uint64_t position, uint32_t compressedLength) {
  for (const VRefNum volume : VolumesFromTheFirstDown()) {
    const Result<FSSpec> file = CreateTemporaryFile(volume);
    if (!file) {
      if (file.error() != vLckdErr && file.error() != wPrErr) return file.failure();
      continue;
    }
    const Result<RefNum> fork = OpenTemporaryFile(*file);
    if (!fork) return fork;
    const OSErr err = Expand(position, compressedLength, *fork);
    if (err == noErr) return fork;
    CloseAndDelete(*fork, Fork::kData);
    if (err != dskFulErr) return Failure(err);
  }
  return Failure(nsvErr);
}

OSErr LoadCatalog(const SegmentHeader& segment) {
  CatalogHeader catalog;
  if (OSErr err = ReadData(gSeg1RefNum, segment.catalogOffset, MutableBytesOf(catalog)).error) return err;
  if (catalog.tag != kCatalogTag) return kBadCatalogErr;
  const uint64_t body = segment.catalogOffset + sizeof catalog;
  if (catalog.isCompressed == 0) return ParseBody(gSeg1RefNum, body, segment, catalog);

  const Result<RefNum> expanded = UncompCatalog(body, catalog.compressedLength);
  if (!expanded) return expanded.error();
  const ScopeExit discard([&] { CloseAndDelete(*expanded, Fork::kData); });
  return ParseBody(*expanded, 0, segment, catalog);
}

}  // namespace

OSErr GetArchiveData(const FSSpec& program) {
  if (OSErr err = LoadRequirementsAndVariables()) return err;

  const std::optional<FSSpec> bundleOnCD = Check4MultiCDInstall();
  const Result<RefNum> archive = OpenArchive(program, bundleOnCD);
  if (!archive) return archive.error();
  gSeg1RefNum = *archive;

  SegmentHeader segment;
  if (OSErr err = ReadData(gSeg1RefNum, 0, MutableBytesOf(segment)).error) return err;
  gTotalSegments = static_cast<int16_t>(segment.totalSegments);
  if (segment.tag != kSegmentTag) return kBadSegmentErr;
  if (segment.totalSegments > 1) {
    if (!bundleOnCD) RelaunchFromHardDisk();
    gVolume = gOrigVRefNum = bundleOnCD->vRefNum;
    gSourceDirID = gOrigDirID = bundleOnCD->parID;
  }

  if (OSErr err = LoadCatalog(segment)) return err;
  gPBExtern.easyText = LoadText(kEasyTextID);
  gPBExtern.uninstallText = LoadText(kUninstallTextID);
  return noErr;
}
