#include "install/progress_accounting.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/requirements.h"
#include "archive/selection.h"
#include "archive/selection_size.h"
#include "install/long_names.h"
#include "install/run_flags.h"
#include "install/segments.h"
#include "screens/billboard_display.h"
#include "screens/manual_selection.h"
#include "screens/progress.h"
#include "shell/settings.h"

namespace {

Str255 gShownName;

// Shown even where the disk takes only the short one.
Str255 LongOrShortName(const FileItemRec& item) {
  const bool hasLong = HasFriendlySlot(item);
  return hasLong ? gFriendlyHdl[item.friendlyIndex] : Str255(item.name);
}

void ShowName(std::string_view name) {
  gShownName = name;
  SetProgressFileName(name);
}

void SetEasyProgress() {
  if (std::ranges::count(gEasyList, 0) != 0) ShowName(gPackages.front().name);
}

void SetProgressPackName(const FileItemRec& item) {
  const int index = FileInPackage2(item).index;
  if (index == kAnyPackage) return SetEasyProgress();
  ShowName(gPackages[index].name);
}

// Whether the entry is part of this run's totals.
bool AddedFileToProgress(const FileItemRec& item) {
  if (!item.IsFile() || item.flags.Has(ItemFlag::kDone)) return false;
  if (gEasyInstall) return item.flags.Has(ItemFlag::kEasy);
  return !gEasyOrChkGestalt || (ValidFile4Install(item) && FileInNonListPackage(item) >= 0);
}

void CountSkippedFile(const FileItemRec& item) {
  if (!AddedFileToProgress(item)) return;
  Add2Progress(item.forkBytes());
  CountFileDone();
}

}  // namespace

void SetUpProgressItems() {
  gFirstBillboardID = 0;
  gShownName.clear();
  // In bytes, as the files add them: the blocks that the picked files take would hold the bar back.
  ResetProgress(gInstallSize + gManualSelectLength);
  SetProgressnFiles(gFileInstallCount);
  const bool removes = gInstallType.installKind == InstallKind::kOtherWording;
  SetProgressReadWrite(removes ? msg::kStateRemoving : msg::kStateInstalling);
  if (gEasyInstall && CheckPrefBit(PrefBit::kHideFileNames)) SetEasyProgress();
}

void SetProgName2(const FileItemRec& item) {
  SetProgressReadWrite(msg::kStateInstalling);
  if (!CheckPrefBit(PrefBit::kHideFileNames)) {
    ShowName(FileIsUpdateFile(item) ? Str255(item.secondName) : LongOrShortName(item));
  } else if (!gEasyInstall) {
    SetProgressPackName(item);
  }
  ResetFileProgress(item.forkBytes());
}

void CountFileDone() {
  if (gFileInstallCount > 0) --gFileInstallCount;
  SetProgressnFiles(gFileInstallCount);
}

void SetDontInstallBits(int index) {
  CountSkippedFile(gfFiles[index]);
  for (int inside = index + 1, end = EndOfContents(index); inside < end; ++inside) {
    FileItemRec& item = gfFiles[inside];
    if (!item.flags.Has(ItemFlag::kInstalled) && item.diskNumber <= gSegmentNumber) CountSkippedFile(item);
    item.flags.Set(ItemFlag::kDone);
  }
}

ProgressNameKeeper::ProgressNameKeeper() : name_(gShownName) {}

ProgressNameKeeper::~ProgressNameKeeper() {
  if (gShownName == name_) return;
  SetProgressReadWrite(msg::kStateInstalling);
  ShowName(name_);
}
