/*
 * Runs the screen with a horizontal strip of cells, a large picture and a prompt. Clicks and arrow
 * keys go through ChooseCell, which changes the shared destination; ChangeDestinationSelection
 * then brings columns, selection, drawing and the Continue button into line with it. The list
 * itself stores no places: a cell's number is translated to a folder or volume whenever it is
 * needed. Select Folder opens a folder chooser or, in an update, searches for installations.
 */
#include "screens/destination_screen.h"

#include "actions/action_engine.h"
#include "actions/target_chooser.h"
#include "actions/update_locations.h"
#include "archive/catalog.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/paths.h"
#include "platform/core/scope_exit.h"
#include "platform/ui/choosers.h"
#include "screens/candidate_volumes.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/destination_icons.h"
#include "screens/list_definitions.h"
#include "screens/sequence.h"
#include "shell/privileges.h"
#include "shell/settings.h"

DialogRef gDestinationDialog = nullptr;

namespace {

constexpr ResID kDestinationDialogID = 1022;
constexpr int kVisibleCells = 3;
constexpr int kStripInset = 2;

ListHandle gDestinationList = nullptr;
bool gShowFolderInList = false;

// ---- The strip: the chosen folder, if there is one, and then the volumes. An update has just one cell,
// for the installation that was found.

bool IsUpdate() { return gInstallType.installKind == InstallKind::kUpdate; }
// Used as an offset too: with the folder shown, cell 0 is the folder and cell 1 the first volume.
int FolderCellCount() { return gShowFolderInList && gFolderVRefNum != 0 ? 1 : 0; }
int CellCount() { return IsUpdate() ? 1 : FolderCellCount() + gNumDrives; }

// An update's only cell can stand for a folder or a volume, so there the kind of destination
// decides.
bool IsFolderCell(int cell) {
  return cell < FolderCellCount() && (!IsUpdate() || gDestKind == DestKind::kFolder);
}

// The pointer leads into gCandidateHdl, so it must not be kept beyond the next GatherVolumes.
const VolumeRec* VolumeInCell(int cell) {
  if (IsUpdate()) return FindCandidateVolume(gReply.vRefNum);
  const int index = cell - FolderCellCount();
  return index >= 0 && index < gNumDrives ? &gCandidateHdl[index] : nullptr;
}

Place PlaceInCell(int cell) {
  if (IsFolderCell(cell)) return ChosenFolderPlace();
  const VolumeRec* volume = VolumeInCell(cell);
  return volume ? VolumePlace(*volume) : Place();
}

// A folder that has no cell of its own is shown by its volume's.
int DestinationCell() {
  // With the folder shown and three volumes, the second volume is cell 2. A volume that is no
  // candidate gives 1 + 3 = 4, one past the last cell, for which PlaceInCell returns an empty
  // place.
  if (IsUpdate() || (gDestKind == DestKind::kFolder && FolderCellCount() > 0)) return 0;
  return FolderCellCount() + vRefNum2Index(gReply.vRefNum);
}

void ChooseCell(int cell) {
  // Callers may pass a cell beyond either end. These tests also keep VolumeInCell from returning
  // null below: an update has only cell 0, which is already the destination.
  if (cell == DestinationCell() || cell < 0 || cell >= CellCount()) return;
  if (IsFolderCell(cell)) {
    UseFolderAsDestination();
  } else {
    UseVolumeAsDestination(VolumeInCell(cell)->vRefNum);
  }
}

void DiskIconLDEF(ListHandle /*list*/, ListMessage message, Cell cell, const Rect& rect, bool selected) {
  // The pressed look belongs to the highlight message alone; an ordinary drawing of the selected
  // cell shows just the ring.
  const bool isPressed = selected && message == ListMessage::lHiliteMsg;
  DrawVolumeIcon(PlaceInCell(cell.h), rect, selected,
                 isPressed ? IconTransform::kSelected : IconTransform::kNone);
}

void CreateStrip() {
  // Inset at the sides and the top but not at the bottom, below which the scroll bar lies.
  Rect view = GetDIRect(gDestinationDialog, kDestinationStripItem).Inset(kStripInset, 0);
  view.top += kStripInset;
  gDestinationList = LNew(gDestinationDialog, {.view = view,
                                               .rows = 1,
                                               .columns = CellCount(),
                                               .cellSize = {view.height(), view.width() / kVisibleCells},
                                               .scrollBar = ListScrollBar::kHorizontal,
                                               .onlyOne = true,
                                               .draw = DiskIconLDEF});
}

// Columns can be added or removed at the front because cells hold no data and are drawn by their
// number. The selection may be off afterwards, so LocalSetSelect has to follow.
void ChangeNumVolumes() {
  const int missing = CellCount() - GetListDataBounds(gDestinationList).right;
  if (missing > 0) LAddColumn(gDestinationList, missing, 0);
  if (missing < 0) LDelColumn(gDestinationList, -missing, 0);
}

void LocalSetSelect(int cell) {
  // The old cell is deselected first, so that one ring remains.
  if (const auto selected = LGetSelect(gDestinationList)) LSetSelect(gDestinationList, *selected, false);
  LSetSelect(gDestinationList, {.h = cell}, true);
  LAutoScroll(gDestinationList);
}

// ---- The rest of the screen

const VolumeRec* RefusedDestination() {
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  return volume && volume->IsRefused() ? volume : nullptr;
}

void DrawScrollArea(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  LUpdate(gDestinationList);
  DrawPlacePicture(PlaceInCell(DestinationCell()), GetDIRect(dialog, kDestinationPictureItem));

  const VolumeRec* refused = RefusedDestination();
  TextFont(applFont);
  TextSize(kScreenTextSize);
  // A refused volume's warning takes the place of the prompt.
  DrawThemeTextBox(refused ? MessageAbout(*refused, RefusalWarning(*refused)) : CreateInstallPrompt(),
                   GetDIRect(dialog, kDestinationPromptItem));
}

void EnableDisableContinueButton() {
  // The same condition under which CreateInstallPrompt returns an empty text.
  const bool isLost = gDestKind == DestKind::kFolder && gFolderVRefNum == 0;
  SetControlActive(GetDIControl(gDestinationDialog, kDestinationContinueButton),
                   !isLost && !RefusedDestination());
}

// ---- Select Folder

OSErr MoveDestinationTo(FolderID folder) {
  gReply.vRefNum = folder.vRefNum;
  gDirID = folder.dirID;
  return ChangedDestination(EasyRedraw::kNo);
}

// A folder that has gone, or whose volume is no candidate, leaves the destination as it was.
void ChangeEasySelectFolder(const FSSpec& chosen) {
  const SFReply reply = gReply;
  const DirID dirID = gDirID;
  const DestKind kind = gDestKind;
  const IconRef icon = gCustomIconRef;
  // Done before the check below, so that a volume mounted while the chooser was open is found
  // among the candidates.
  GatherVolumes(GatherPass::kAgain);
  const Result<FolderID> folder = GetFolderID(chosen);
  if (!folder || !FindCandidateVolume(folder->vRefNum)) return;
  if (MoveDestinationTo(*folder) == noErr) return;
  // ChangedDestination has by now set the kind and the icon and shown the failed choice, so all
  // four values go back and the screen is refreshed. The remembered folder needs no restoring, as
  // it is written only on success.
  gReply = reply;
  gDirID = dirID;
  gDestKind = kind;
  gCustomIconRef = icon;
  ChangeDestinationSelection();
}

void EasySelectFolder() {
  const NavOptions options = {.showInvisibles =
                                  gInstallType.optionBits.Has(OptionBit::kChooserShowsInvisibles)};
  AsConsoleUser([&] { return NavBeginChooseFolder(gDestinationDialog, options, ChangeEasySelectFolder); });
}

void SearchForInstallations() {
  // The progress bar takes the place of the strip's scroll bar, directly below the cells, until
  // the function returns.
  const Rect strip = GetDIRect(gDestinationDialog, kDestinationStripItem).Inset(kStripInset, 0);
  ControlRef bar = CreateProgressBarControl(
      gDestinationDialog, {strip.bottom, strip.left, strip.bottom + kScrollBarReach, strip.right});
  const ScopeExit removeBar([bar] { DisposeControl(bar); });
  SetProgressBarIndeterminate(bar, true);

  ClearUpdateLocList();
  const ActionResult search =
      HandleSpecialFile(gDefInstallLoc, kNotInCatalog, ChosenDestination(), ActionMode::kGather);
  gMatchesFound = static_cast<int16_t>(search.matchCount);
}

void ChooseInstallationToUpdate() {
  // The search handles events.
  std::vector<ControlRef> active;
  for (const int item : {kDestinationContinueButton, kDestinationBackButton, kDestinationSelectButton}) {
    ControlRef button = GetDIControl(gDestinationDialog, item);
    // Only buttons that were active are noted, so that the search does not end up enabling one
    // that was off before.
    if (IsControlActive(button)) active.push_back(button);
    SetControlActive(button, false);
  }

  SearchForInstallations();
  // A single match is taken without asking. With none or several, the user decides in the dialog.
  const bool hasChoice =
      gMatchesFound == 1 || SelectFolderToUpdateDlog(gDefInstallLoc, TargetChoice::kOne, ChosenDestination());
  // The destination becomes the folder that holds the first file found; nothing is moved when it
  // is that folder already.
  if (hasChoice && !gFileList.empty() && gFileList.front().parent() != ChosenDestination()) {
    MoveDestinationTo(gFileList.front().parent());
  }
  ClearUpdateLocList();

  for (ControlRef button : active) SetControlActive(button, true);
  // Must follow the loop, which may have turned Continue on again although the new destination is
  // refused.
  EnableDisableContinueButton();
}

}  // namespace

void SetupDestinationDialog() {
  gDestinationDialog = NewScreenDialog(
      kDestinationDialogID, {kDestinationBulletsItem, kDestinationHeadingItem, kDestinationCopyrightItem});
  SetDialogDefaultItem(gDestinationDialog, kDestinationContinueButton);
  SetDIProc(gDestinationDialog, kDestinationContentItem, DrawScrollArea);

  const bool takesFolders = gInstallType.destinationMode == DestinationMode::kVolumesAndFolder;
  // In an update there is something to select only when more than one installation was found.
  const bool canSelectFolder = IsUpdate() ? gMatchesFound > 1 : takesFolders;
  if (!canSelectFolder) HideDialogItem(gDestinationDialog, kDestinationSelectButton);
  // Must be set before CreateStrip, which counts the cells with it. Where volumes alone are
  // accepted and nothing was found, a folder gets no cell.
  gShowFolderInList = IsUpdate() || takesFolders || gMatchesFound != 0;

  CreateStrip();
  ChangeDestinationSelection();
}

void HandleDestinationItems(int item) {
  switch (item) {
    case kDestinationContinueButton: ShowNextScreen(); break;
    case kDestinationBackButton: ShowPreviousScreen(); break;
    case kDestinationSelectButton: IsUpdate() ? ChooseInstallationToUpdate() : EasySelectFolder(); break;
    default: break;
  }
}

void HandleDestinationContentClick(const EventRecord& event) {
  const Point where = GlobalToLocal(gDestinationDialog, event.where);
  const Rect view = GetListViewBounds(gDestinationList);
  if (!Rect{view.top, view.left, view.bottom + kScrollBarReach, view.right}.Contains(where)) return;

  LClick(gDestinationList, event);
  // The click was in the scroll bar: the cells are redrawn and the destination stays.
  if (!view.Contains(where)) return LUpdate(gDestinationList);
  // A click beside the cells has taken the selection away; the destination selects its cell again.
  if (const auto selected = LGetSelect(gDestinationList)) ChooseCell(selected->h);
  ChangeDestinationSelection();
}

void HandleDestinationKeyDown(const EventRecord& event) {
  if (PressesDefaultButton(gDestinationDialog, event)) {
    return HandleDestinationItems(kDestinationContinueButton);
  }
  const bool isLeft = event.character() == kLeftArrowCharCode;
  if (IsUpdate() || (!isLeft && event.character() != kRightArrowCharCode)) return;
  // At either end of the strip ChooseCell declines the step, and the destination stays.
  ChooseCell(DestinationCell() + (isLeft ? -1 : 1));
  ChangeDestinationSelection();
}

void ChangeDestinationSelection() {
  // Lets ChangedDestination call this before the dialog is made.
  if (!gDestinationDialog) return;
  // The columns come first, because the cell to be selected may be a new one; drawing follows the
  // selection that it shows.
  ChangeNumVolumes();
  LocalSetSelect(DestinationCell());
  DrawScrollArea(gDestinationDialog, kDestinationContentItem);
  EnableDisableContinueButton();
}
