#include "archive/catalog_loader.h"

#include "actions/sub_installers.h"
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

// A copy that could not be made has been reported.
[[noreturn]] void RelaunchFromHardDisk() {
  const Result<FSSpec> copy = CopyCDInstallerToHD();
  MyExitToShellSilently(copy ? LaunchAnApplication(*copy) : copy.error());
}

OSErr ParseBody(RefNum file, uint64_t position, const SegmentHeader& segment, const CatalogHeader& catalog) {
  CatalogReader reader([file](uint64_t at, MutableByteSpan buffer) { return ReadData(file, at, buffer); },
                       position);
  return ParseCatalog(reader, segment, catalog.entryCount, gAppResRefNum);
}

Result<RefNum> OpenTemporaryFile(VRefNum volume) {
  const Result<FolderID> folder = GetTemporaryFolder(volume);
  if (!folder) return folder.failure();
  FSSpec file;
  OSErr err = dupFNErr;
  for (Ticks name = TickCount(); err == dupFNErr; ++name) {
    file = ItemIn(*folder, NumToString(name));
    err = CreateFile(file);
  }
  if (err) return Failure(err);
  FSpSetIsInvisible(file);
  const Result<RefNum> fork = FSpOpenDF(file, fsRdWrPerm);
  if (!fork) HDelete(file);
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

Result<RefNum> UncompCatalogOn(VRefNum volume, uint64_t position, uint32_t compressedLength) {
  const Result<RefNum> file = OpenTemporaryFile(volume);
  if (!file) return file;
  if (OSErr err = Expand(position, compressedLength, *file)) {
    CloseAndDelete(*file, Fork::kData);
    return Failure(err);
  }
  return file;
}

// Gives an open temporary file, on the first volume that will take it.
Result<RefNum> UncompCatalog(uint64_t position, uint32_t compressedLength) {
  OSErr err = nsvErr;
  for (const VolumeRec& volume : gCandidateHdl) {
    const Result<RefNum> file = UncompCatalogOn(volume.vRefNum, position, compressedLength);
    const OSErr refusal = file.error();
    if (refusal != vLckdErr && refusal != wPrErr && refusal != dskFulErr) return file;
    if (err != dskFulErr) err = refusal;  // a full disk is what the user can do something about
  }
  return Failure(err);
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
