// Lists whose rows are divided into columns, each of which draws itself and takes its own clicks.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/lists.h"

struct ListColumnRec {
  Rect In(const Rect& cell) const;

  // From the cell's left edge. A `right` of 0 is the cell's right edge.
  int left = 0;
  int right = 0;
  std::function<void(int row, const Rect& column, bool selected)> draw;
  std::function<void(int row, const Rect& column, Point where)>
      click;  // tracks the mouse until it is released
};

struct FileDataRec {
  std::function<bool(int row)> hasData;  // a row without is left undrawn
  std::vector<ListColumnRec> columns;
};
