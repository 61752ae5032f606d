// The List Manager: a scrolling grid of cells that the engine draws. A list goes with its window.
#pragma once

#include <functional>
#include <optional>

#include "platform/ui/events.h"

using Cell = Point;  // v is the row and h the column, both from 0

enum class ListMessage { lDrawMsg = 1, lHiliteMsg = 2 };  // the second when only the selection changed

// Called in a `DrawingScope` of the list's window, clipped to the cell, which has been erased.
using ListDefProc =
    std::function<void(ListHandle list, ListMessage message, Cell cell, const Rect& rect, bool selected)>;

// Outside the view: to its right, or below it.
enum class ListScrollBar { kVertical, kHorizontal };
constexpr int kListScrollBarWidth = 15;

struct ListSpec {
  Rect view;
  int rows = 0;
  int columns = 1;
  Point cellSize;  // v is the height, h the width
  ListScrollBar scrollBar = ListScrollBar::kVertical;
  bool onlyOne = false;  // else Shift extends the selection and Command toggles a cell
  ListDefProc draw;
  bool drawErases = false;  // the drawing erases a cell itself, when it has something to draw there
  // Called by `LClick` for a click in the view, and again while the button is down. False ends the tracking.
  std::function<bool()> clickLoop;
};

ListHandle LNew(WindowRef window, ListSpec spec);

WindowRef GetListWindow(ListHandle list);
Rect GetListViewBounds(ListHandle list);
Rect GetListDataBounds(ListHandle list);  // bottom is the number of rows, right that of the columns
// The cells that show, even in part, whether or not they exist.
Rect GetListVisibleCells(ListHandle list);
Rect LRect(ListHandle list, Cell cell);  // empty when the cell does not show
ControlRef GetListScrollBar(ListHandle list);

// While drawing is off, which it is not at first, no call draws the list and the wheel does not scroll it.
void LSetDrawingMode(ListHandle list, bool draw);
void LUpdate(ListHandle list);  // draws all of it
void LDraw(ListHandle list, Cell cell);

// `count` 0 deletes all.
void LAddRow(ListHandle list, int count, int beforeRow);
void LDelRow(ListHandle list, int count, int firstRow);
void LAddColumn(ListHandle list, int count, int beforeColumn);
void LDelColumn(ListHandle list, int count, int firstColumn);

// A cell that does not exist is ignored. Other cells are left as they are.
void LSetSelect(ListHandle list, Cell cell, bool selected);
bool LIsSelected(ListHandle list, Cell cell);
std::optional<Cell> LGetSelect(ListHandle list);       // the first selected cell
std::vector<Cell> LGetSelectedCells(ListHandle list);  // in order

void LScroll(ListHandle list, int columns, int rows);  // no further than the ends
void LAutoScroll(ListHandle list);                     // until the first selected cell shows

// Follows the click of a mouse-down event in the view or the scroll bar. True for a double click on a cell.
bool LClick(ListHandle list, const EventRecord& event);
