#include "screens/system_volume_chooser.h"

#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/results.h"
#include "install/stop_polling.h"
#include "platform/files/folders.h"
#include "screens/candidate_volumes.h"

namespace {

constexpr ResID kSystemVolumeDialogID = 1027;
constexpr uint64_t kTinyStartupVolumeBytes = 5 << 20;

enum ChooserItem { kIconItem = 4, kNameItem = 6, kFreeSpaceItem = 7, kNextButton = 8, kRuleItem = 9 };

// Copies, since the list of candidates may be built anew while the dialog is up.
std::vector<VolumeRec> EligibleVolumes() {
  std::vector<VolumeRec> eligible;
  for (const VolumeRec& volume : gCandidateHdl) {
    const bool isTinyStartup =
        &volume == &gCandidateHdl.front() && volume.totalBytes <= kTinyStartupVolumeBytes;
    if (volume.hasSystemFolder && !volume.isLocked && !isTinyStartup) eligible.push_back(volume);
  }
  return eligible;
}

void DrawVolumeItem(DialogRef dialog, int item, const VolumeRec& volume) {
  const DrawingScope scope(dialog);
  const Rect rect = GetDIRect(dialog, item);
  if (item == kIconItem) return PlotIconRef(rect, volume.iconRef);

  // The volume's own name, as the host keeps it in UTF-8. The short Mac Roman form may have lost letters,
  // or carry a "#" and a number in place of its end.
  const DisplayText text =
      item == kNameItem ? DisplayText(volume.displayName)
                        : DisplayText(FreeSpaceText(volume).str() + GetMessage(msg::kAvailableSuffix).str());
  TextSize(kSmallSystemFontSize);
  DrawThemeTextBox(text, rect, {.just = Justification::kCenter, .wrap = Wrapping::kNone});
}

std::optional<VRefNum> AskForVolume(const std::vector<VolumeRec>& volumes) {
  const PortKeeper port;
  size_t shown = 0;
  DialogRef dialog = SetupDialog(kSystemVolumeDialogID, Placement::kCentered);
  SetDialogDefaultItem(dialog, kStdOkItemIndex);
  SetDIProc(dialog, kRuleItem, DrawHorzGray);
  for (const int item : {kIconItem, kNameItem, kFreeSpaceItem}) {
    SetDIProc(dialog, item, [&](DialogRef in, int which) { DrawVolumeItem(in, which, volumes[shown]); });
  }

  // It has no cancel item, so Escape does not cancel it; with no display it is cancelled all the same.
  DialogRunner runner(dialog, {.safeItem = kStdCancelItemIndex});
  for (;;) {
    const int item = runner.NextItem();
    if (item == kStdOkItemIndex) return volumes[shown].vRefNum;
    if (item == kStdCancelItemIndex) return std::nullopt;
    if (item == kNextButton) shown = (shown + 1) % volumes.size();
    InvalWindow(dialog);
  }
}

}  // namespace

Result<VRefNum> GetSystemFolder() {
  const std::vector<VolumeRec> eligible = EligibleVolumes();
  if (eligible.empty()) return kOnSystemDisk;
  if (eligible.size() == 1) return eligible.front().vRefNum;
  if (const std::optional<VRefNum> chosen = AskForVolume(eligible)) return *chosen;
  gAbortErr = kUserStopped;
  return Failure(kUserStopped);
}
