/*
 * Runs the dialog for a list package on top of a `ListPackState`, which holds the entries and the
 * row order while the list control only displays them. Clicks in the list pass through the event
 * filter to the columns, whose procedures change the state; the filter then calls `ChoiceChanged`
 * to bring the OK button up to date. Other items come back from the runner to `Run`. The plain
 * file form differs in that the list's selection is the choice, and is copied into the entries
 * after a click.
 */
#include "screens/list_pack_dialog.h"

#include "archive/catalog.h"
#include "archive/variables.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/messages.h"
#include "screens/list_definitions.h"
#include "screens/list_pictures.h"
#include "shell/help_dialog.h"

namespace {

constexpr ResID kListPackDialogID = 1045;

enum ListPackItem {
  kSelectAllButton = 3,
  kListItem = 4,
  kTitleItem = 6,
  kHelpButton = 7,
  kHeaderItem = 10,
  kFooterItem = 11,
};

constexpr int kRowHeight = 16;
constexpr int kTriangleColumnWidth = 16;
constexpr int kCheckColumnLeft = 18;  // beside triangles
constexpr int kFileNameMargin = 8;
// Serves twice: the name is drawn from here on, and clicks from here on do not reach the box.
constexpr int kCheckBoxReach = 24;  // from its column's left edge to the name

Str255 EntryName(const ListPackEntry& entry) {
  if (entry.kind == ListPackEntry::Kind::kNone) return GetMessage(msg::kNoneRow);
  if (entry.IsPackage()) return gPackages[entry.index].name;
  const FileItemRec& file = gfFiles[entry.index];
  return HasFriendlySlot(file) ? gFriendlyHdl[file.friendlyIndex] : Str255(file.name);
}

// The plain list of files shows their names with the installer's variables in place.
Str255 FileListName(const ListPackEntry& entry) {
  Str255 name = EntryName(entry);
  ReplaceVarsInStr_ROUTINE(name);
  return name;
}

// The margin moves only the left edge, and the text stays on one line.
void DrawName(const Str255& name, const Rect& column, int margin) {
  DrawThemeTextBox(name, {column.top, column.left + margin, column.bottom, column.right},
                   {.wrap = Wrapping::kNone});
}

// The triangle is drawn at the top of its row, and followed by the mouse a little lower down.
Point TrianglePlace(const Rect& column) { return {column.top, column.left + 1}; }
Point TriangleTrackPlace(const Rect& column) { return {column.top + 4, column.left + 3}; }
Point CheckBoxPlace(const Rect& column) { return {column.top, column.left + 1}; }

// The procedure holds its own copy of the text, since it is called whenever the item is drawn,
// long after this function has returned.
UserItemProc TextItem(const Str255& text) {
  return [=](DialogRef dialog, int item) {
    const DrawingScope scope(dialog);
    DrawThemeTextBox(text, GetDIRect(dialog, item));
  };
}

class ListPackDialog {
 public:
  explicit ListPackDialog(ListPackState& state);
  // The dialog's and the list's procedures hold `this`, so the object must stay where it was
  // built.
  ListPackDialog(const ListPackDialog&) = delete;
  ListPackDialog& operator=(const ListPackDialog&) = delete;

  bool Run();

 private:
  bool IsFileForm() const { return state_.form == ListPackForm::kFiles; }

  ListColumnRec FileNameColumn();
  ListColumnRec CheckColumn(int left);
  ListColumnRec TriangleColumn();
  std::vector<ListColumnRec> Columns();
  void CreateList();

  void ToggleDisclosure(int row);
  void SelectAll();
  void ChoiceChanged();
  std::optional<int> FileListFilterProc(const EventRecord& event);

  ListPackState& state_;
  // Declared ahead of `dialog_`, so it is constructed before the dialog is set up.
  PortKeeper port_;
  DialogRef dialog_ = SetupDialog(kListPackDialogID, Placement::kCentered);
  ListHandle list_ = nullptr;
};

ListPackDialog::ListPackDialog(ListPackState& state) : state_(state) {
  const PackageRec& package = state.package();
  SetDialogDefaultItem(dialog_, kStdOkItemIndex);
  SetDIProc(dialog_, kTitleItem, TextItem(package.name));
  SetDIProc(dialog_, kHeaderItem, TextItem(package.listHeader));
  SetDIProc(dialog_, kFooterItem, TextItem(package.listFooter));
  SetControlActive(GetDIControl(dialog_, kHelpButton), bool(package.helpPict));
  SetControlActive(GetDIControl(dialog_, kSelectAllButton), package.multipleChoice);
  if (!IsFileForm()) HideDialogItem(dialog_, kSelectAllButton);
  CreateList();
  // Gives the OK button its first state. When a choice is compulsory the button starts inactive,
  // as nothing is chosen yet.
  ChoiceChanged();
}

// Has no click procedure, so the list itself selects rows here, and the highlight shows that
// selection.
ListColumnRec ListPackDialog::FileNameColumn() {
  return {.draw = [this](int row, const Rect& column, bool selected) {
    if (selected) HiliteRect(column);
    DrawName(FileListName(state_.EntryInRow(row)), column, kFileNameMargin);
  }};
}

// Used for packages and, in the two-level form, for files and the row that chooses nothing.
// Selection is ignored when drawing, because the check state alone shows the choice.
ListColumnRec ListPackDialog::CheckColumn(int left) {
  const auto drawBox = [this](int row, const Rect& column, Look look) {
    DrawSmallCheckBox(state_.EntryInRow(row).checkState, look, CheckBoxPlace(column));
  };
  const auto draw = [this, drawBox](int row, const Rect& column, bool /*selected*/) {
    drawBox(row, column, Look::kNormal);
    DrawName(EntryName(state_.EntryInRow(row)), column, kCheckBoxReach);
  };
  const auto click = [this, drawBox](int row, const Rect& column, Point where) {
    // The column reaches to the cell's right edge, so a click on the name arrives here too and is
    // used up without effect.
    if (where.h >= column.left + kCheckBoxReach) return;
    // The whole row is tracked, not just the box: a press that starts on the box still counts when
    // the mouse is released over the name.
    if (!TrackRect(ListRowRect(list_, row), [&](Look look) { drawBox(row, column, look); })) return;
    state_.ToggleCheck(row);
    // One toggle can change other rows, such as a package's files or the boxes that a single
    // choice clears, so more than this row is redrawn.
    LUpdate(list_);
  };
  return {.left = left, .draw = draw, .click = click};
}

ListColumnRec ListPackDialog::TriangleColumn() {
  const auto draw = [this](int row, const Rect& column, bool /*selected*/) {
    const ListPackEntry& entry = state_.EntryInRow(row);
    if (entry.IsPackage()) DrawTriangle(entry.disclosure, TrianglePlace(column));
  };
  const auto click = [this](int row, const Rect& column, Point /*where*/) {
    const ListPackEntry& entry = state_.EntryInRow(row);
    // File rows share this column but have no triangle. The state is toggled only after the
    // tracking reports a completed click.
    if (entry.IsPackage() && TrackClick(entry.disclosure, TriangleTrackPlace(column))) ToggleDisclosure(row);
  };
  return {.right = kTriangleColumnWidth, .draw = draw, .click = click};
}

std::vector<ListColumnRec> ListPackDialog::Columns() {
  if (IsFileForm()) return {FileNameColumn()};
  if (state_.form == ListPackForm::kPackages) return {CheckColumn(0)};
  // The triangles end at 16 and the check column begins at 18, so the two never compete for a
  // click.
  return {TriangleColumn(), CheckColumn(kCheckColumnLeft)};
}

void ListPackDialog::CreateList() {
  // The inset leaves room for the frame that is drawn around the item, and the scroll bar's width
  // is taken out of the view.
  Rect view = GetDIRect(dialog_, kListItem).Inset(1, 1);
  view.right -= kListScrollBarWidth;
  const ListSpec spec = {.view = view,
                         .rows = static_cast<int>(state_.rowMap.size()),
                         .cellSize = {kRowHeight, view.width()},
                         .onlyOne = !state_.package().multipleChoice};
  // The row test looks at `rowMap` at the time of the call, so rows that are opened or closed
  // later are covered.
  list_ =
      NewColumnList(dialog_, spec, {[this](int row) { return row < std::ssize(state_.rowMap); }, Columns()});
  SetDIProc(dialog_, kListItem, [this](DialogRef dialog, int item) {
    DrawGrayFrame(dialog, item);
    LUpdate(list_);
  });
}

void ListPackDialog::ToggleDisclosure(int row) {
  // The state changes its row map first, and the list then follows by the same count. Opening row
  // 2 with three files returns 3 and adds rows 3 to 5; closing it returns -3 and deletes them
  // again.
  const int growth = state_.ToggleDisclosure(row);
  if (growth > 0) LAddRow(list_, growth, row + 1);
  if (growth < 0) LDelRow(list_, -growth, row + 1);
  // The package's own row is redrawn with its settled triangle, since the tracking leaves the
  // pressed picture there.
  DrawListRow(list_, row);
}

void ListPackDialog::SelectAll() {
  for (int row = 0; row < std::ssize(state_.rowMap); ++row) LSetSelect(list_, {.v = row}, true);
  ChoiceChanged();
}

void ListPackDialog::ChoiceChanged() {
  // In the other forms the entries are already current, because `ToggleCheck` has written to them.
  if (IsFileForm()) {
    for (int row = 0; row < std::ssize(state_.rowMap); ++row) {
      state_.EntryInRow(row).checkState = LIsSelected(list_, {.v = row}) ? CheckState::kOn : CheckState::kOff;
    }
  }
  SetControlActive(GetDIControl(dialog_, kStdOkItemIndex),
                   !state_.package().mustChoose || state_.HasChoice());
}

std::optional<int> ListPackDialog::FileListFilterProc(const EventRecord& event) {
  if (event.what != mouseDown || event.window != dialog_ || !IsColumnListClick(list_, event)) {
    return std::nullopt;
  }
  TrackColumnListClick(list_, event);
  // Runs after any click in the list, whether it changed the selection, a box or a triangle, or
  // nothing at all.
  ChoiceChanged();
  return kNoItem;
}

// Loops until OK or Cancel. The choices are made directly in the caller's state, so a cancelled
// dialog does not restore it.
bool ListPackDialog::Run() {
  DialogRunner runner(
      dialog_, {.safeItem = kStdCancelItemIndex,
                .filter = [this](DialogRef, EventRecord& event) { return FileListFilterProc(event); }});
  for (;;) {
    switch (runner.NextItem()) {
      case kStdOkItemIndex: return true;
      case kStdCancelItemIndex: return false;
      case kSelectAllButton: SelectAll(); break;
      case kHelpButton: InstallerHelp(state_.package().helpPict); break;
      default: break;
    }
  }
}

}  // namespace

bool AskAboutListPack(ListPackState& state) { return ListPackDialog(state).Run(); }
