/*
 * Keeps a scrolling grid of cells for a window and calls the list's draw procedure for the cells
 * that need it. Edits and scrolling change the list's numbers, then pass through `Settle`, which
 * brings `first` back into range and sets the scroll bar, before `LUpdate` redraws the view. A
 * change of selection redraws just the cells that differ, through `DrawCell`. `LNew` comes first,
 * as it makes the scroll bar that `Settle` needs.
 */
#include "platform/ui/lists.h"

#include <algorithm>
#include <set>

#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_window.h"

namespace host {

class List {
 public:
  // By row, then by column: row 0, column 5 comes before row 1, column 0. `LGetSelect` and the
  // Shift range rely on the set's first cell being in the topmost selected row.
  struct InReadingOrder {
    bool operator()(Cell a, Cell b) const { return std::pair(a.v, a.h) < std::pair(b.v, b.h); }
  };
  using Selection = std::set<Cell, InReadingOrder>;

  List(WindowRef window, ListSpec spec) : window(window), spec(std::move(spec)) {}

  bool IsVertical() const { return spec.scrollBar == ListScrollBar::kVertical; }
  bool Has(Cell cell) const { return Rect{0, 0, spec.rows, spec.columns}.Contains(cell); }

  // How many fit wholly.
  int RowsInView() const { return std::max(spec.view.height() / spec.cellSize.v, 1); }
  // At least 1, even when a column is wider than the view: `LAutoScroll` clamps to `first + count
  // - 1`, which must not fall below `first`.
  int ColumnsInView() const { return std::max(spec.view.width() / spec.cellSize.h, 1); }

  const WindowRef window;
  ListSpec spec;
  ControlRef scrollBar = nullptr;
  Cell first;  // at the top left of the view
  Selection selection;
  std::optional<Cell> lastClicked;
  bool draws = true;
};

}  // namespace host

using host::Control;
using host::List;

namespace {

constexpr int kRowsPerNotch = 3;

void DrawCell(ListHandle list, Cell cell, ListMessage message) {
  const Rect rect = LRect(list, cell);
  if (!list->draws || rect.empty()) return;
  const DrawingScope scope(list->window);
  ClipRect(list->spec.view);
  ClipRect(rect);
  if (!list->spec.drawErases) EraseRect(rect);
  // The state is read from `selection` here, so callers change the selection before they draw.
  if (list->spec.draw) list->spec.draw(list, message, cell, rect, LIsSelected(list, cell));
}

// Keeps the view within the cells, and the scroll bar true to both.
void Settle(ListHandle list) {
  // The furthest `first` may go: 100 rows with 8 in view give 92, and fewer rows than fit give 0.
  // The scroll bar's maximum is this position, not the number of rows.
  const Cell last = {std::max(list->spec.rows - list->RowsInView(), 0),
                     std::max(list->spec.columns - list->ColumnsInView(), 0)};
  list->first = {std::clamp(list->first.v, 0, last.v), std::clamp(list->first.h, 0, last.h)};
  const bool vertical = list->IsVertical();
  list->scrollBar->Set(&Control::maximum, vertical ? last.v : last.h);
  list->scrollBar->Set(&Control::value, vertical ? list->first.v : list->first.h);
  list->scrollBar->Set(&Control::pageStep, vertical ? list->RowsInView() : list->ColumnsInView());
}

// Adds rows or columns before `at`, or, with a negative count, deletes them from there on.
void Splice(ListHandle list, int Cell::*axis, int& size, int at, int count) {
  at = std::clamp(at, 0, size);
  // A deletion stops at the end: with 10 rows, -5 at row 7 becomes -3.
  count = std::max(count, at - size);
  size += count;
  List::Selection moved;
  for (Cell cell : list->selection) {
    // Deleting 2 rows at row 3 moves row 5 to 3, which is kept, while rows 3 and 4 land on 1 and
    // 2, before `at`, and so drop out.
    const bool isBehind = cell.*axis >= at;
    if (isBehind) cell.*axis += count;
    if (!isBehind || cell.*axis >= at) moved.insert(cell);
  }
  list->selection = std::move(moved);
  Settle(list);
  LUpdate(list);
}

void Select(ListHandle list, const List::Selection& cells) {
  const List::Selection before = std::exchange(list->selection, cells);
  std::vector<Cell> changed;
  // Finds the cells in just one of the two sets: going from rows 1, 2, 3 to 2, 3, 4 redraws 1 and
  // 4. Both sets must be sorted in the order given here.
  std::ranges::set_symmetric_difference(before, cells, std::back_inserter(changed), List::InReadingOrder());
  for (const Cell cell : changed) DrawCell(list, cell, ListMessage::lHiliteMsg);
}

// Counts whole cells from the view's corner: 50 below the top, with cells 20 high and row 3 first,
// is row 5. The result may lie past the last cell, so clicks check it with `Has`.
Cell CellAt(ListHandle list, Point local) {
  return {list->first.v + (local.v - list->spec.view.top) / list->spec.cellSize.v,
          list->first.h + (local.h - list->spec.view.left) / list->spec.cellSize.h};
}

// What is selected after a click on a cell that exists.
List::Selection SelectionAfterClick(ListHandle list, Cell cell, EventModifiers modifiers) {
  List::Selection cells = list->selection;
  if (list->spec.onlyOne || !(modifiers & (cmdKey | shiftKey))) return {cell};
  if (modifiers & cmdKey) {
    if (cells.erase(cell) == 0) cells.insert(cell);
    return cells;
  }
  cells.insert(cell);
  // Fills the clicked column from the first selected row to the last: in a single column with row
  // 2 selected, a click on row 5 adds 3 and 4 as well.
  for (int row = cells.begin()->v; row < cells.rbegin()->v; ++row) cells.insert({row, cell.h});
  return cells;
}

void TrackScrollBar(ListHandle list, const EventRecord& event) {
  host::ReplayClick(event, [list] {
    const int value = list->scrollBar->value;
    // The bar's value is a position and `LScroll` takes a distance: value 14 with row 10 first
    // scrolls by 4.
    list->IsVertical() ? LScroll(list, 0, value - list->first.v) : LScroll(list, value - list->first.h, 0);
  });
}

// A plain click's selection follows the mouse.
void TrackCells(ListHandle list, bool follows) {
  const DrawingScope scope(list->window);
  // `clickLoop` runs before the button is looked at, so at least once per click. The round that
  // finds the button up still follows the mouse.
  for (bool down = true; down && (!list->spec.clickLoop || list->spec.clickLoop());) {
    down = StillDown();
    const Cell cell = CellAt(list, GetMouse());
    if (follows && list->spec.view.Contains(GetMouse()) && list->Has(cell)) Select(list, {cell});
  }
}

}  // namespace

void host::ScrollListAt(WindowRef window, Point local, int notches) {
  for (const auto& list : window->lists) {
    if (!list->draws || !(list->spec.view.Contains(local) || list->scrollBar->bounds.Contains(local))) {
      continue;
    }
    return list->IsVertical() ? LScroll(list.get(), 0, -notches * kRowsPerNotch)
                              : LScroll(list.get(), -notches, 0);
  }
}

ListHandle LNew(WindowRef window, ListSpec spec) {
  if (!window) return nullptr;
  const Rect view = spec.view;
  if (spec.cellSize.v <= 0) spec.cellSize.v = GetFontInfo().lineHeight();
  // A view 200 wide with 4 columns gets cells 50 wide. The size must stay above 0, as `CellAt`
  // divides by it.
  if (spec.cellSize.h <= 0) spec.cellSize.h = std::max(view.width() / std::max(spec.columns, 1), 1);
  ListHandle list = window->lists.emplace_back(std::make_shared<List>(window, std::move(spec))).get();
  list->scrollBar = window->AddControl(
      host::ControlKind::kScrollBar,
      list->IsVertical() ? Rect{view.top, view.right, view.bottom, view.right + kListScrollBarWidth}
                         : Rect{view.bottom, view.left, view.bottom + kListScrollBarWidth, view.right});
  Settle(list);
  return list;
}

WindowRef GetListWindow(ListHandle list) { return list ? list->window : nullptr; }
Rect GetListViewBounds(ListHandle list) { return list ? list->spec.view : Rect(); }
Rect GetListDataBounds(ListHandle list) {
  return list ? Rect{0, 0, list->spec.rows, list->spec.columns} : Rect();
}
ControlRef GetListScrollBar(ListHandle list) { return list ? list->scrollBar : nullptr; }

Rect GetListVisibleCells(ListHandle list) {
  if (!list) return {};
  // Takes the last pixel inside the view, not the edge: from row 0, a view 100 high with cells 20
  // high ends at row 4, where the edge would give 5.
  const Cell last = CellAt(list, {list->spec.view.bottom - 1, list->spec.view.right - 1});
  return {list->first.v, list->first.h, last.v + 1, last.h + 1};
}

Rect LRect(ListHandle list, Cell cell) {
  if (!GetListVisibleCells(list).Contains(cell) || !list->Has(cell)) return {};
  const Point size = list->spec.cellSize;
  return Rect{0, 0, size.v, size.h}.Offset(list->spec.view.left + (cell.h - list->first.h) * size.h,
                                           list->spec.view.top + (cell.v - list->first.v) * size.v);
}

void LSetDrawingMode(ListHandle list, bool draw) {
  if (list) list->draws = draw;
}

void LUpdate(ListHandle list) {
  if (!list || !list->draws) return;
  const DrawingScope scope(list->window);
  EraseRect(list->spec.view);
  const Rect cells = GetListVisibleCells(list);
  for (int row = cells.top; row < cells.bottom; ++row) {
    for (int column = cells.left; column < cells.right; ++column) LDraw(list, {row, column});
  }
}

void LDraw(ListHandle list, Cell cell) {
  if (list) DrawCell(list, cell, ListMessage::lDrawMsg);
}

void LAddRow(ListHandle list, int count, int beforeRow) {
  if (list) Splice(list, &Cell::v, list->spec.rows, beforeRow, count);
}

void LDelRow(ListHandle list, int count, int firstRow) {
  if (list) Splice(list, &Cell::v, list->spec.rows, count ? firstRow : 0, -(count ? count : list->spec.rows));
}

void LAddColumn(ListHandle list, int count, int beforeColumn) {
  if (list) Splice(list, &Cell::h, list->spec.columns, beforeColumn, count);
}

void LDelColumn(ListHandle list, int count, int firstColumn) {
  if (!list) return;
  Splice(list, &Cell::h, list->spec.columns, count ? firstColumn : 0, -(count ? count : list->spec.columns));
}

void LSetSelect(ListHandle list, Cell cell, bool selected) {
  if (!list || !list->Has(cell)) return;
  const bool changed = selected ? list->selection.insert(cell).second : list->selection.erase(cell) > 0;
  if (changed) DrawCell(list, cell, ListMessage::lHiliteMsg);
}

bool LIsSelected(ListHandle list, Cell cell) { return list && list->selection.contains(cell); }

std::optional<Cell> LGetSelect(ListHandle list) {
  return list && !list->selection.empty() ? std::optional(*list->selection.begin()) : std::nullopt;
}

std::vector<Cell> LGetSelectedCells(ListHandle list) {
  return list ? std::vector<Cell>(list->selection.begin(), list->selection.end()) : std::vector<Cell>();
}

void LScroll(ListHandle list, int columns, int rows) {
  if (!list || (columns == 0 && rows == 0)) return;
  // `Settle` may undo the step: 3 rows up from row 0 comes back to 0, and nothing is redrawn.
  const Cell before = std::exchange(list->first, {list->first.v + rows, list->first.h + columns});
  Settle(list);
  if (list->first != before) LUpdate(list);
}

void LAutoScroll(ListHandle list) {
  const std::optional<Cell> cell = LGetSelect(list);
  if (!cell) return;
  // How far `wanted` lies outside what shows: with 8 rows from 0, row 12 gives 5; with 8 rows from
  // 5, row 2 gives -3. A cell in view gives 0.
  const auto distance = [](int wanted, int first, int count) {
    return wanted - std::clamp(wanted, first, first + count - 1);
  };
  LScroll(list, distance(cell->h, list->first.h, list->ColumnsInView()),
          distance(cell->v, list->first.v, list->RowsInView()));
}

bool LClick(ListHandle list, const EventRecord& event) {
  if (!list) return false;
  const Point local = GlobalToLocal(list->window, event.where);
  if (FindControl(list->window, local) == list->scrollBar) TrackScrollBar(list, event);
  if (!list->spec.view.Contains(local)) return false;

  const Cell cell = CellAt(list, local);
  // Remembers this cell and compares it with the one before, so two quick clicks on neighbouring
  // cells are no double click.
  const bool isSameCell = std::exchange(list->lastClicked, cell) == cell;
  const std::shared_ptr<host::Click> click = host::DetailOf(event).click;
  // A click in the view but past the last cell clears the selection.
  Select(list, list->Has(cell) ? SelectionAfterClick(list, cell, event.modifiers) : List::Selection());
  TrackCells(list, list->spec.onlyOne || !(event.modifiers & (cmdKey | shiftKey)));
  return isSameCell && click && click->isDouble && list->Has(cell);
}
