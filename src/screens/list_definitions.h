// Lists whose rows are divided into columns, each of which draws itself and takes its own clicks.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/lists.h"

constexpr int kScrollBarReach = kListScrollBarWidth + 1;  // how far beyond its view a list takes clicks

struct ListColumnRec {
  Rect In(const Rect& cell) const;

  // From the cell's left edge. A `right` of 0 is the cell's right edge.
  int left = 0;
  int right = 0;
  std::function<void(int row, const Rect& column, bool selected)> draw;
  // Follows the mouse until it is released. Without one, a click selects the row.
  std::function<void(int row, const Rect& column, Point where)> click;
};

struct FileDataRec {
  std::function<bool(int row)> hasData;  // a row without is neither drawn nor clicked
  std::vector<ListColumnRec> columns;
};

// `spec` gives the geometry, and `data` the procedures.
ListHandle NewColumnList(WindowRef window, ListSpec spec, const FileDataRec& data);

// Whether a mouse-down event is in the list's view or its vertical scroll bar.
bool IsColumnListClick(ListHandle list, const EventRecord& event);
void TrackColumnListClick(ListHandle list, const EventRecord& event);

inline void DrawListRow(ListHandle list, int row) { LDraw(list, {.v = row}); }
inline Rect ListRowRect(ListHandle list, int row) { return LRect(list, {.v = row}); }
