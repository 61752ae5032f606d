#include "install/segment_resources.h"

#include "archive/catalog.h"
#include "archive/localization.h"
#include "common/resource_files.h"
#include "install/segments.h"
#include "platform/files/catalog.h"
#include "platform/files/forks.h"
#include "shell/run_state.h"

RefNum gResRefNum = kResFileNotOpened;

namespace {

void SetFilesResRefNum() {
  for (FileItemRec& item : gfFiles) {
    item.resRefNum = item.IsFile() && item.segmentNumber == gSegmentNumber ? gResRefNum : gAppResRefNum;
  }
}

}  // namespace

void OpenSubResFile(RefNum segment) {
  const Result<FSSpec> file = GetFileLocation(segment);
  if (!file || FSpGetFInfo(*file).value_or({}).fdType != "APPL"_os) return;
  const CurResFileKeeper keeper;
  const Result<RefNum> resources = FSpOpenResFile(*file);
  if (!resources) return;
  gResRefNum = *resources;
  SetResArray(ResSlot::kSegment, 0, gResRefNum);
  SetFilesResRefNum();
  DoDynamicLocalization(LocalizationPass::kOtherDisk);
}

void CloseSubResFile() {
  const RefNum resources = std::exchange(gResRefNum, gAppResRefNum);
  if (resources == kResFileNotOpened || resources == gAppResRefNum) return;
  SetFilesResRefNum();
  CloseILRSFile(ResSlot::kSegment);
  CloseResFile(resources);
  ClearResArray(ResSlot::kSegment);
}
