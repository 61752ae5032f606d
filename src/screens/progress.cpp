/*
 * Runs the progress window: two bars, four texts, the billboard area and the Stop button. The
 * amounts and texts live in globals; the setters change them and redraw, and the drawing functions
 * work out what to show from them. DrawProgressBar is also where the main percentage goes on to
 * the billboards, external code and the parent installer. While the indeterminate mode is on, the
 * texts are replaced but not lost. ProgressAbort gives the event loop a turn and reports whether
 * the user wants to stop.
 */
#include "screens/progress.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/selection.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/strings.h"
#include "install/run_flags.h"
#include "platform/core/byte_stream.h"
#include "platform/core/clock.h"
#include "screens/billboard_display.h"
#include "screens/billboards.h"
#include "screens/chrome.h"
#include "screens/parent_reports.h"
#include "shell/event_suite.h"
#include "shell/main_loop.h"
#include "shell/parameter_block.h"
#include "shell/settings.h"

Ticks gNextCheckTicks = kOrdinaryCheckTicks;

DialogRef gProgressDialog = nullptr;
ControlRef gStopButton = nullptr;
bool gClickedStop = false;
bool gShowingBarber = false;
bool gBillboardAreaVisible = true;

uint64_t gProgressMaximum = 0;
uint64_t gProgressCurrent = 0;
uint64_t gFileProgressMaximum = 0;
uint64_t gFileProgressCurrent = 0;

namespace {

constexpr ResID kProgressDialogID = 1008;
constexpr std::array kTextItems = {kProgressCountItem, kProgressStateItem, kProgressNameItem,
                                   kProgressLabelItem};
constexpr int kNameMargin = 7;
constexpr int kRiseWithoutBillboard = 120;

bool gShowingSearchBarber = false;  // the main bar alone is indeterminate
ControlRef gPrimaryProgressBar = nullptr;
ControlRef gSecondaryProgressBar = nullptr;  // null when the window has no file bar
FileBar gFileBar = FileBar::kLive;
int gPatchPercent = 0;
// The Stop button's state from before the indeterminate mode, to be restored after it.
ControlHilite gCurStopHilite = ControlHilite::kActive;
int gBillboardBottom = 0;  // of its item, while the area is shown

// Empty until the first state is set, so that the first one always differs and is drawn.
std::optional<Message> gProgRdWrState;
Str31 gProgRdWrStr;
Str31 gProgressNumFilesStr;
Str255 gProgressFileNameStr;
Str255 gIndeterminateStr;
bool gShowNumFiles = true;

// ---- The bars

// Above this, both amounts are counted in hundreds first, and the main bar then divides by a hundredth of the
// maximum so counted. A parent installer and external code get the figure that the bar shows.
constexpr uint64_t kCountedInHundreds = 21'474'836;

enum class Bar { kMain, kFile };

int Percent(uint64_t done, uint64_t maximum, Bar bar) {
  const bool large = maximum > kCountedInHundreds;
  const uint64_t m = large ? maximum / kFullPercent : maximum;
  // More done than expected still shows as full, not beyond it.
  const uint64_t d = std::min(large ? done / kFullPercent : done, m);
  // With nothing to do, the bar is full; this also avoids dividing by zero.
  if (m == 0) return kFullPercent;
  // For 25,000,000 of 50,000,000, `d` is 250,000 and `m` is 500,000, which gives 250,000 / 5,000 =
  // 50. In this branch `m` is large enough that the divisor cannot be 0.
  if (large && bar == Bar::kMain) return static_cast<int>(d / (m / kFullPercent));
  return static_cast<int>(d * kFullPercent / m);
}

void ShowNextBillboard(int count, uint32_t (*billboardAt)(int index)) {
  if (count == 0) return;
  // The pictures share the bar evenly: with four of them, the next one is due 25 percent further
  // on.
  gBBNextProgPercent += kFullPercent / count;
  SetProgressPict(billboardAt(++gWhichPic));
}

void AdvanceBillboards(int percent) {
  // At most one picture is turned per call, even if the bar has jumped past several thresholds.
  if (percent <= gBBNextProgPercent) return;
  if (gBBHdrRec.mode == BillboardMode::kPerPackage) {
    ShowNextBillboard(gPackPicCount, GetPackPictId);
  } else if (gBBHdrRec.mode == BillboardMode::kSequence && !gShowingBarber && TickCount() >= gSeqTickCount) {
    ShowNextBillboard(gSeqPicCount, GetSeqPictIdAndTick);
  }
}

// The billboards, external code and a parent installer all follow the main bar.
void DrawProgressBar() {
  // Without a window nothing is passed on either, neither to external code nor to a parent.
  if (!gProgressDialog) return;
  const int percent = Percent(gProgressCurrent, gProgressMaximum, Bar::kMain);
  SetControlValue(gPrimaryProgressBar, percent);
  AdvanceBillboards(percent);
  gPBExtern.progressPercent = percent;
  SendProgressPercent(percent);
  // Flushed at once, so that the change shows even if no event is handled for a while.
  My_QDFlushPortBuffer();
}

void DrawFileProgress() {
  if (!gProgressDialog || !gSecondaryProgressBar) return;
  const bool isBlank = gFileBar == FileBar::kBlank;
  // In the blank mode the bar shows the percent from SetPatchBarValue, otherwise the amounts of
  // the current file.
  SetControlValue(gSecondaryProgressBar,
                  isBlank ? gPatchPercent : Percent(gFileProgressCurrent, gFileProgressMaximum, Bar::kFile));
  My_QDFlushPortBuffer();
}

// ---- The texts

Str255 ProgressText(int item) {
  // Chosen anew at each drawing, so a switch of mode needs only a redraw, and the normal texts are
  // still there afterwards.
  switch (item) {
    case kProgressCountItem: return gShowNumFiles ? Str255(gProgressNumFilesStr) : Str255();
    case kProgressLabelItem: return gShowingBarber ? gIndeterminateStr : GetMessage(msg::kItemsRemaining);
    case kProgressStateItem: return gShowingBarber ? Str255() : Str255(gProgRdWrStr);
    default: return gShowingBarber ? Str255() : gProgressFileNameStr;
  }
}

void DrawProgressText(DialogRef dialog, int item) {
  if (!IsWindowVisible(dialog)) return;
  const DrawingScope scope(dialog);
  const Rect box = GetDIRect(dialog, item);
  TextSize(kScreenTextSize);
  Str255 text = ProgressText(item);
  if (item == kProgressNameItem) text = LimitMidStr(text, box.width() - kNameMargin);
  const Justification just = item == kProgressStateItem ? Justification::kRight : Justification::kLeft;
  // The old text has to go first, or a shorter one would be drawn over its remains.
  EraseRect(box);
  DrawThemeTextBox(text, box, {.just = just, .wrap = Wrapping::kNone});
}

void RedrawProgressText(int item) {
  DrawProgressText(gProgressDialog, item);
  My_QDFlushPortBuffer();
}

void DrawProgressFrameItem(DialogRef dialog, int item) {
  if (gBillboardAreaVisible) DrawGrayFrame(dialog, item);
}

// ---- The window

bool ReportsItsProgress(const FileItemRec& item) {
  // HasSlot comes before the lookup, because `friendlyIndex` is used as an index just below.
  if (!item.IsAction(ActionKind::kSubLaunch) || !HasSlot(item)) return false;
  const auto options = RecordFrom<LaunchOptions>(BytesOf(gFriendlyHdl[item.friendlyIndex]));
  return options.Has(LaunchScreen::kProgressInParent);
}

bool NeedsFileBar(const FileItemRec& item) { return FileIsUpdateFile(item) || ReportsItsProgress(item); }

ControlRef NewBar(int item) {
  return CreateProgressBarControl(gProgressDialog, GetDIRect(gProgressDialog, item));
}

void MoveProgressItems(int dv) {
  for (const int item : {kProgressCountItem, kProgressStateItem, kProgressNameItem, kProgressBarItem,
                         kProgressLabelItem, kProgressFileBarItem}) {
    MoveDItem(gProgressDialog, item, 0, dv);
  }
  // The bars were created as separate controls, so moving the dialog items does not move them.
  MoveControl(gPrimaryProgressBar, GetDIRect(gProgressDialog, kProgressBarItem).topLeft());
  MoveControl(gSecondaryProgressBar, GetDIRect(gProgressDialog, kProgressFileBarItem).topLeft());
}

void ShowProgressMode() {
  SetProgressBarIndeterminate(gPrimaryProgressBar, gShowingBarber || gShowingSearchBarber);
  for (const int item : kTextItems) DrawProgressText(gProgressDialog, item);
  My_QDFlushPortBuffer();
}

}  // namespace

void InitProgressWindow() {
  gProgressDialog = NewScreenDialog(kProgressDialogID,
                                    {kProgressBulletsItem, kProgressHeadingItem, kProgressCopyrightItem});
  InstallWindowBackgroundDrawProc(gProgressDialog, Backdrop::kBillboard);
  SetDIProc(gProgressDialog, kProgressBillboardItem, DrawProgPict);
  SetDIProc(gProgressDialog, kProgressFrameItem, DrawProgressFrameItem);
  for (const int item : kTextItems) SetDIProc(gProgressDialog, item, DrawProgressText);
  // Kept because ShowHideBillboardArea overwrites the item's bottom and needs this to restore it.
  gBillboardBottom = GetDIRect(gProgressDialog, kProgressBillboardItem).bottom;

  gStopButton = GetDIControl(gProgressDialog, kProgressStopButton);
  if (gInstallType.screenFlags.Has(ScreenFlag::kNoStopButton)) HideControl(gStopButton);
  gPrimaryProgressBar = NewBar(kProgressBarItem);
  // Or a window without a file bar would draw in the freed one of a window made before it.
  gSecondaryProgressBar = std::ranges::any_of(gfFiles, NeedsFileBar) ? NewBar(kProgressFileBarItem) : nullptr;
  // Comes last, as it draws the main bar, which must exist by then.
  ResetProgress(kFullPercent);
}

void ResetProgress(uint64_t maximum) {
  gProgressMaximum = maximum;
  gProgressCurrent = 0;
  // Set here as well, because DrawProgressBar leaves it alone when there is no window.
  gPBExtern.progressPercent = 0;
  gPBExtern.filesLeft = static_cast<uint32_t>(maximum);
  DrawProgressBar();
}

void ResetFileProgress(uint64_t maximum) {
  gFileProgressMaximum = maximum;
  SetFileProgress(0);
}

void Add2Progress(uint64_t amount) {
  gProgressCurrent += amount;
  DrawProgressBar();
  // The same amount moves both bars, so a file's share must not be added again with
  // SetFileProgress.
  SetFileProgress(gFileProgressCurrent + amount);
}

void SetFileProgress(uint64_t value) {
  gFileProgressCurrent = value;
  DrawFileProgress();
}

void CompleteProgress() {
  // Fills up whatever was never reported. A bar that is already full is not drawn again.
  if (gProgressCurrent < gProgressMaximum) {
    gProgressCurrent = gProgressMaximum;
    DrawProgressBar();
  }
  if (gFileProgressCurrent < gFileProgressMaximum) SetFileProgress(gFileProgressMaximum);
}

void SetProgressnFiles(int32_t count) {
  if (!gProgressDialog) return;
  // A count that has dropped below zero is shown as 0.
  count = std::max(count, 0);
  gProgressNumFilesStr = std::to_string(count);
  gPBExtern.filesLeft = count;
  RedrawProgressText(kProgressCountItem);
}

void SetProgressReadWrite(Message state) {
  if (!gProgressDialog || state == gProgRdWrState) return;
  gProgRdWrState = state;
  gProgRdWrStr = GetMessage(state).view();
  RedrawProgressText(kProgressStateItem);
}

void SetProgressFileName(std::string_view name) {
  if (!gProgressDialog || pstrcmp(name, gProgressFileNameStr)) return;
  // Kept as it is shown, so that a long name that comes again is drawn again.
  const DrawingScope scope(gProgressDialog);
  TextSize(kScreenTextSize);
  gProgressFileNameStr =
      LimitMidStr(name, GetDIRect(gProgressDialog, kProgressNameItem).width() - kNameMargin);
  RedrawProgressText(kProgressNameItem);
}

void ForceProgressUpdate() { RedrawScreen(gProgressDialog); }

void ShowHideSearchProgress(bool show) {
  // Returns on an unchanged state, so repeated calls cost no redraw. An uninstall never shows this
  // mode.
  if (!gProgressDialog || gIsUnInstall || show == gShowingSearchBarber) return;
  gShowingSearchBarber = show;
  gNextCheckTicks = show ? kLivelyCheckTicks : kOrdinaryCheckTicks;
  ShowProgressMode();
}

void Switch2IndeterminateProgress(std::string_view message, IndeterminateOptions options) {
  // A second call while the mode is on changes nothing. Otherwise it would save the altered state
  // of the Stop button, and Switch2NormalProgress would restore the wrong one.
  if (!gProgressDialog || gShowingBarber) return;
  gShowingBarber = true;
  gIndeterminateStr = message;
  gShowNumFiles = options.showCount;
  gCurStopHilite = GetControlHilite(gStopButton);
  SetControlActive(gStopButton, options.stopEnabled);
  ShowProgressMode();
}

void Switch2NormalProgress() {
  if (!gProgressDialog || !gShowingBarber) return;
  gShowingBarber = false;
  gShowNumFiles = true;
  HiliteControl(gStopButton, gCurStopHilite);
  ShowProgressMode();
}

void SetPatchBarProc(FileBar bar) {
  gFileBar = bar;
  // Also redraws the bar, so the new mode shows at once and a percent from an earlier patch does
  // not.
  SetPatchBarValue(0);
}

void SetPatchBarValue(int percent) {
  gPatchPercent = percent;
  DrawFileProgress();
}

void ShowHideBillboardArea(bool show) {
  if (!gProgressDialog) return;
  // Only a real change moves the items; otherwise each repeated call would shift them by another
  // 120 pixels.
  if (show != gBillboardAreaVisible) {
    gBillboardAreaVisible = show;
    InstallWindowBackgroundDrawProc(gProgressDialog, show ? Backdrop::kBillboard : Backdrop::kOrdinary);
    Rect area = GetDIRect(gProgressDialog, kProgressBillboardItem);
    // When hidden, the item reaches down to the bottom of the frame item instead of its own saved
    // bottom.
    area.bottom = show ? gBillboardBottom : GetDIRect(gProgressDialog, kProgressFrameItem).bottom;
    SetDIRect(gProgressDialog, kProgressBillboardItem, area);
    MoveProgressItems(show ? kRiseWithoutBillboard : -kRiseWithoutBillboard);
  }
  ForceProgressUpdate();
}

bool ProgressAbort() {
  // Both are cleared first, so the answer covers only what happens during this turn of the loop,
  // where HandleProgressItems may set the first.
  gClickedStop = false;
  gUserQuit = false;
  MainLoop();
  return gClickedStop || gUserQuit;
}

void HandleProgressItems(int item, EventRecord& event) {
  if (item == kProgressStopButton) gClickedStop = true;
  // The movie gets the event whichever item was hit, the Stop button included.
  HandleBBMovieEvent(event);
}
