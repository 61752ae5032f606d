/*
 * Shows the packages as a list with columns for triangle, box, name and info button, and turns
 * clicks into changes. `gPackIndexes` maps each row to its package, and the drawing and click
 * procedures look packages up through it. Opening a package inserts its children there and closing
 * removes them, and the same rows must be added to or deleted from `gList`, or the two drift
 * apart. Check box changes are left to TogglePackageLine, which comes back through DrawPackageLine
 * to redraw the rows.
 */
#include "screens/package_list.h"

#include <algorithm>

#include "archive/install_choices.h"
#include "archive/requirements.h"
#include "common/resource_files.h"
#include "platform/media/pictures.h"
#include "platform/ui/drawing.h"
#include "screens/chrome.h"
#include "screens/list_definitions.h"
#include "screens/list_pictures.h"
#include "screens/package_checks.h"
#include "screens/package_info.h"
#include "screens/package_tree.h"

ListHandle gList = nullptr;

namespace {

constexpr int kRowHeight = 20;
constexpr int kFrameInset = 2;
constexpr int kTriangleColumnWidth = 16;
constexpr int kIndentStep = 18;
constexpr int kBoxColumnWidth = 22;
constexpr int kInfoColumnWidth = 26;
constexpr int kInfoMargin = 36;  // at the right of a row, where neither a name nor its click reaches
constexpr ResID kSeparatorPictureID = 1024;
constexpr int kNameRise = 2;          // of the bottom of a name's box
constexpr int kNameMeasureSize = 12;  // of the name's clickable width, a size smaller than it is drawn

int ghOffset = 0;  // the indentation of one level; 0 in a list without nested packages

int RowCount() { return static_cast<int>(gPackIndexes.size()); }
PackageRec& PackageInRow(int row) { return gPackages[gPackIndexes[row]]; }
int Indentation(const PackageRec& package) { return package.level * ghOffset; }

// ---- Opening and closing

void ExpandPackage(int row) {
  const int parent = gPackIndexes[row];
  std::vector<int16_t> children;
  for (int i = parent + 1, end = EndOfSubtree(parent); i < end; ++i) {
    PackageRec& child = gPackages[i];
    // Only direct children get a row. With levels 0, 1, 2, 1, opening the first package adds two
    // rows, and the one at level 2 waits until its own parent is opened.
    if (child.level != gPackages[parent].level + 1) continue;
    if (!ValidGestalt(child.gestaltMask) || ShowItemInPM(child)) continue;
    // Its own children have no rows yet, so it must start out closed.
    if (HasNestedPackages(child)) child.disclosure = Disclosure::kCollapsed;
    children.push_back(i);
  }
  gPackages[parent].disclosure = Disclosure::kExpanded;
  // Changed before the list is, because its rows are drawn by way of these indexes.
  gPackIndexes.insert(gPackIndexes.begin() + row + 1, children.begin(), children.end());
  if (!children.empty()) LAddRow(gList, static_cast<int>(children.size()), row + 1);
}

void CollapsePackage(int row) {
  int end = row + 1;
  // The rows below this one belong to it as long as their level is deeper. With levels 0, 1, 2, 1,
  // 0, closing row 0 ends at row 4 and removes three rows.
  for (; end < RowCount() && PackageInRow(end).level > PackageInRow(row).level; ++end) {
    // The rows of open packages inside go too, so these are marked closed to match when they
    // appear again.
    if (HasNestedPackages(PackageInRow(end))) PackageInRow(end).disclosure = Disclosure::kCollapsed;
  }
  PackageInRow(row).disclosure = Disclosure::kCollapsed;
  gPackIndexes.erase(gPackIndexes.begin() + row + 1, gPackIndexes.begin() + end);
  if (end > row + 1) LDelRow(gList, end - row - 1, row + 1);
}

void ToggleDisclosure(int row) {
  // Only for a package with nested ones. A plain one would be marked as closed, and from then on
  // HasNestedPackages would take it for a parent.
  if (PackageInRow(row).disclosure == Disclosure::kCollapsed) {
    ExpandPackage(row);
  } else {
    CollapsePackage(row);
  }
  DrawListRow(gList, row);
}

// ---- Drawing

Point TrianglePlace(const Rect& column) { return {column.top + 4, column.left + 3}; }
Point InfoButtonPlace(const Rect& column) { return {column.top + 2, column.left + 1}; }

// A nested package's box is indented into the name column.
Point CheckBoxPlace(int row) {
  const Rect cell = ListRowRect(gList, row);
  // Counted from the cell's left edge, with a step of 18: a box at level 0 starts at 19 and one at
  // level 1 at 37.
  return {cell.top + 2, cell.left + ghOffset + Indentation(PackageInRow(row)) + 1};
}

void PackExpandDraw(int row, const Rect& column, bool /*selected*/) {
  const PackageRec& package = PackageInRow(row);
  if (!package.IsSeparator() && HasNestedPackages(package)) {
    DrawTriangle(package.disclosure, TrianglePlace(column));
  }
}

void PackCheckDraw(int row, const Rect& /*column*/, bool /*selected*/) {
  const PackageRec& package = PackageInRow(row);
  if (!package.IsSeparator()) DrawCheckBox(package.checkState, Look::kNormal, CheckBoxPlace(row));
}

// From the box column to the end of the info column, short of one indentation.
void DrawSeparator(const Rect& nameColumn) {
  const int middle = nameColumn.top + nameColumn.height() / 2;
  const Rect rule = {middle, nameColumn.left - ghOffset - kBoxColumnWidth, middle + 1,
                     nameColumn.right + kInfoMargin};
  if (const auto picture = MyGet1Resource("PICT"_os, kSeparatorPictureID)) {
    // A picture that cannot be decoded becomes an empty image.
    DrawImage(DecodePicture(*picture).value_or(Image()), rule);
  }
}

void PackNameDraw(int row, const Rect& column, bool /*selected*/) {
  const PackageRec& package = PackageInRow(row);
  if (package.IsSeparator()) return DrawSeparator(column);
  TextSize(kScreenTextSize);
  const int indentation = Indentation(package);
  // Both sides move, so a nested name keeps the full width of the column. At level 1 this takes up
  // the indentation that PackageColumns leaves free at the right.
  const Rect box = {column.top, column.left + indentation, column.bottom - kNameRise,
                    column.right + indentation};
  DrawThemeTextBox(package.name, box, {.wrap = Wrapping::kNone});
}

void PackInfoDraw(int row, const Rect& column, bool /*selected*/) {
  if (!PackageInRow(row).IsSeparator()) DrawInfoButton(Look::kNormal, InfoButtonPlace(column));
}

// ---- Clicks

void PackExpandClick(int row, const Rect& column, Point /*where*/) {
  const PackageRec& package = PackageInRow(row);
  if (HasNestedPackages(package) && TrackClick(package.disclosure, TrianglePlace(column))) {
    ToggleDisclosure(row);
  }
}

void PackCheckClick2(int row) {
  const PackageRec& package = PackageInRow(row);
  if (package.IsSeparator()) return;
  Rect area = ListRowRect(gList, row);
  area.right -= kInfoMargin;
  // The mouse may move over the whole row up to the info margin, not just the box. The pressed
  // look that stays behind goes when TogglePackageLine redraws the row, which it does even if it
  // refuses the change.
  if (TrackRect(area, [&](Look look) { DrawCheckBox(package.checkState, look, CheckBoxPlace(row)); })) {
    TogglePackageLine(row);
  }
}

void PackCheckClick(int row, const Rect& /*column*/, Point /*where*/) {
  // An indented box reaches into the name column, so nested packages are left to PackNameClick.
  if (PackageInRow(row).level == 0) PackCheckClick2(row);
}

// The name counts as its box, and so does an indented box, which lies just before it.
void PackNameClick(int row, const Rect& column, Point where) {
  const PackageRec& package = PackageInRow(row);
  const int nameLeft = column.left + Indentation(package);
  const int nameRight = nameLeft + GetThemeTextWidth(package.name, {.size = kNameMeasureSize});
  // Clicks to the right of the name do nothing, though they are still in the column.
  if (where.h >= nameLeft - kBoxColumnWidth && where.h < nameRight) PackCheckClick2(row);
}

void PackInfoClick(int row, const Rect& column, Point /*where*/) {
  if (PackageInRow(row).IsSeparator()) return;
  if (!TrackRect(column, [&](Look look) { DrawInfoButton(look, InfoButtonPlace(column)); })) return;
  // TrackRect leaves the button pressed, so it is put back before the sheet opens.
  DrawInfoButton(Look::kNormal, InfoButtonPlace(column));
  ShowPackageInfo(PackageInRow(row), GetListWindow(gList));
}

std::vector<ListColumnRec> PackageColumns(int width) {
  std::vector<ListColumnRec> columns;
  if (gHasAnyChildren) columns.push_back({0, kTriangleColumnWidth, PackExpandDraw, PackExpandClick});
  // With nested packages and a width of 300, the box column runs from 18 to 40, the name column
  // from 40 to 246, and the info column starts at 274.
  const int nameLeft = ghOffset + kBoxColumnWidth;
  columns.push_back({ghOffset, nameLeft, PackCheckDraw, PackCheckClick});
  columns.push_back({nameLeft, width - ghOffset - kInfoMargin, PackNameDraw, PackNameClick});
  columns.push_back({width - kInfoColumnWidth, 0, PackInfoDraw, PackInfoClick});
  return columns;
}

std::optional<int> FirstCheckedRow(int from, int to) {
  for (int row = from; row < std::min(to, RowCount()); ++row) {
    // A partly checked package counts as checked.
    if (PackageInRow(row).checkState != CheckState::kOff) return row;
  }
  return std::nullopt;
}

}  // namespace

void CreatePackageList(DialogRef dialog, const Rect& frame) {
  Rect view = frame.Inset(kFrameInset, kFrameInset);
  view.right -= kListScrollBarWidth;
  // Must be set before PackageColumns is called, which works out the columns from it.
  ghOffset = gHasAnyChildren ? kIndentStep : 0;
  // The test tells the list which rows have a package. The column procedures index `gPackIndexes`
  // without a check of their own.
  gList = NewColumnList(dialog, {.view = view, .rows = gnPackages, .cellSize = {kRowHeight, view.width()}},
                        {[](int row) { return row < RowCount(); }, PackageColumns(view.width())});
}

void ToggleAllPackages() {
  // The row count is read again on each pass, as toggling changes it. Rows that have just been
  // opened up come next and are opened in turn.
  for (int row = 0; row < RowCount(); ++row) {
    if (HasNestedPackages(PackageInRow(row))) ToggleDisclosure(row);
  }
}

void DrawPackageLine(int packageIndex) {
  // Packages change state while their parent is closed too, and then there is no row to draw.
  const auto found = std::ranges::find(gPackIndexes, packageIndex);
  if (found != gPackIndexes.end()) DrawListRow(gList, static_cast<int>(found - gPackIndexes.begin()));
}

void MakeCheckedPackVisible() {
  // A row that shows only in part counts as shown, and the found row becomes the last one that shows.
  const Rect shown = GetListVisibleCells(gList);
  if (FirstCheckedRow(shown.top, shown.bottom)) return;
  // If the rows before 8 are in view and row 12 is wanted, this scrolls by 5. A row above the view
  // gives a negative amount, which scrolls back.
  if (const auto row = FirstCheckedRow(0, RowCount())) LScroll(gList, 0, *row - shown.bottom + 1);
}
