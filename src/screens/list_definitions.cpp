/*
 * Adapts a list to rows made of columns by supplying its draw and click procedures.
 * `TrackColumnListClick` stores the list and the local mouse position in globals for as long as
 * `LClick` runs, because `MyClickLoop` reads them there to find the column that was hit.
 */
#include "screens/list_definitions.h"

#include "platform/core/scope_exit.h"
#include "platform/ui/drawing.h"
#include "platform/ui/windows.h"

namespace {

// The click that is being tracked.
ListHandle gClickedList = nullptr;
Point gMouseLoc;

// A row without data is left as it is.
void CallLDEF1040(const FileDataRec& data, int row, const Rect& cell, bool selected) {
  if (!data.hasData(row)) return;
  EraseRect(cell);
  for (const ListColumnRec& column : data.columns) {
    if (column.draw) column.draw(row, column.In(cell), selected);
  }
}

// False when a column has taken the click, which leaves nothing for the list to track.
bool MyClickLoop(const FileDataRec& data) {
  const Rect visible = GetListVisibleCells(gClickedList);
  for (int row = visible.top; row < visible.bottom && data.hasData(row); ++row) {
    const Rect cell = ListRowRect(gClickedList, row);
    for (const ListColumnRec& column : data.columns) {
      // A column without a click procedure is passed over, which leaves the click to the list's
      // own selection.
      if (!column.click || !column.In(cell).Contains(gMouseLoc)) continue;
      column.click(row, column.In(cell), gMouseLoc);
      return false;
    }
  }
  return true;
}

}  // namespace

Rect ListColumnRec::In(const Rect& cell) const {
  // In a cell from 10 to 200, a column with `left` 18 and `right` 0 spans 28 to 200; one with
  // `left` 0 and `right` 16 spans 10 to 26.
  return {cell.top, cell.left + left, cell.bottom, right != 0 ? cell.left + right : cell.right};
}

ListHandle NewColumnList(WindowRef window, ListSpec spec, const FileDataRec& data) {
  // Both procedures keep their own copy of `data`, so the caller's record may be a temporary.
  spec.draw = [data](ListHandle, ListMessage, Cell cell, const Rect& rect, bool selected) {
    CallLDEF1040(data, cell.v, rect, selected);
  };
  spec.drawErases = true;
  spec.clickLoop = [data] { return MyClickLoop(data); };
  return LNew(window, std::move(spec));
}

bool IsColumnListClick(ListHandle list, const EventRecord& event) {
  Rect area = GetListViewBounds(list);
  area.right += kScrollBarReach;
  return area.Contains(GlobalToLocal(GetListWindow(list), event.where));
}

void TrackColumnListClick(ListHandle list, const EventRecord& event) {
  const ScopedValue clicked(gClickedList, list);
  const ScopedValue where(gMouseLoc, GlobalToLocal(GetListWindow(list), event.where));
  const DrawingScope scope(GetListWindow(list));
  LClick(list, event);
}
