#include "actions/target_chooser.h"

#include <algorithm>

#include "actions/action_entries.h"
#include "actions/chooser_rows.h"
#include "actions/update_locations.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/messages.h"
#include "platform/ui/lists.h"

namespace {

constexpr ResID kChooserDialog = 2001;
enum ChooserItem { kOKItem = 1, kCancelItem = 2, kFoundListItem = 4, kPathListItem = 6, kHeaderItem = 7 };

constexpr int kRowHeight = 18;
constexpr int kHeaderInset = 3;
constexpr int kMaxHeaderLines = 5;
constexpr TextStyle kHeaderMeasure = {.font = systemFont, .size = 11};  // the header's text is set in it

Rect WithScrollBar(Rect view) {
  view.right += kListScrollBarWidth;
  return view;
}

void GrayFrameRect(const Rect& rect) {
  const DrawingScope scope;
  RGBForeColor(kFrameGrayColor);
  FrameRect(rect.Inset(-1, -1));
}

void DoListUpdate(ListHandle list) {
  const Rect inside = WithScrollBar(GetListViewBounds(list)).Inset(-1, -1);
  FillRect(inside, kWhiteColor);
  LUpdate(list);
  GrayFrameRect(inside);
}

void UseHeaderFont() {
  TextFont(kHeaderMeasure.font);
  TextSize(kHeaderMeasure.size);
}

void DrawHdrText(const Rect& rect, std::string_view text) {
  const DrawingScope scope;
  UseHeaderFont();
  FillRect(rect, kWhiteColor);
  GrayFrameRect(rect.Inset(1, 1));
  RGBForeColor(kRedColor);
  DrawThemeTextBox(text, rect.Inset(kHeaderInset, kHeaderInset));
}

int HeaderLineHeight(DialogRef dialog) {
  const DrawingScope scope(dialog);
  UseHeaderFont();
  return GetFontInfo().lineHeight();
}

// Fits the header to its whole text, though no more than its first 255 bytes are drawn, or gives its place to
// the list.
void ResizePatchDialog(DialogRef dialog, std::string_view headerText) {
  Rect header = GetDIRect(dialog, kHeaderItem);
  int shift = 0;
  if (headerText.empty()) {
    shift = header.top + 1 - GetDIRect(dialog, kFoundListItem).top;
    HideDialogItem(dialog, kHeaderItem);
  } else {
    const int lines = std::min(CountTextLines(headerText, header.width() - 2 * kHeaderInset, kHeaderMeasure),
                               kMaxHeaderLines);
    shift = lines * HeaderLineHeight(dialog) + 2 * kHeaderInset - header.height();
    header.bottom += shift;
    SetDIRect(dialog, kHeaderItem, header);
  }
  for (int item = kOKItem; item <= kPathListItem; ++item) MoveDItem(dialog, item, 0, shift);
  const Rect window = GetWindowPortBounds(dialog);
  SizeWindow(dialog, window.width(), window.height() + shift);
}

class Chooser {
 public:
  Chooser(const FileItemRec& entry, TargetChoice choice) : dialog_(SetupDialog(kChooserDialog)) {
    SetWTitle(dialog_, GetMessage(IsTargetAFile(entry) ? msg::kChooseFileTitle : msg::kChooseFolderTitle));
    const Str255 header = Handle2String(entry.actionText());
    ResizePatchDialog(dialog_, entry.actionText().text());
    if (!header.empty()) {
      SetDIProc(dialog_, kHeaderItem,
                [header](DialogRef dialog, int item) { DrawHdrText(GetDIRect(dialog, item), header); });
    }
    SetDialogDefaultItem(dialog_, kOKItem);

    foundList_ = NewList(kFoundListItem, gFileList.size(), choice,
                         [&entry](ListHandle, ListMessage, Cell cell, const Rect& rect, bool selected) {
                           FileDraw(FoundItemRow(gFileList[cell.v], entry), rect, selected);
                         });
    pathList_ = NewList(kPathListItem, 0, TargetChoice::kOne,
                        [this](ListHandle, ListMessage, Cell cell, const Rect& rect, bool) {
                          PathDraw(path_[cell.v], rect, cell.v);
                        });
  }

  void SelectCurrentLocation(FolderID current) {
    SelectRow(std::max(GetFileIndex(ItemIn(current, {}), SpecMatch::kFolder), 0));
  }

  // What was chosen, in the order of the list; nothing after Cancel.
  std::optional<std::vector<FSSpec>> Run() {
    DialogRunner runner(dialog_, {.cancelItem = kCancelItem,
                                  .filter = [this](DialogRef, EventRecord& event) { return Filter(event); }});
    int item = kNoItem;
    while (item != kOKItem && item != kCancelItem) item = runner.NextItem();
    if (item == kCancelItem) return std::nullopt;

    std::vector<FSSpec> chosen;
    for (const Cell cell : LGetSelectedCells(foundList_)) chosen.push_back(gFileList[cell.v]);
    return chosen;
  }

 private:
  ListHandle NewList(int item, int rows, TargetChoice choice, ListDefProc draw) {
    const Rect view = GetDIRect(dialog_, item);
    ListHandle list = LNew(dialog_, {.view = view,
                                     .rows = rows,
                                     .cellSize = {kRowHeight, view.width()},
                                     .onlyOne = choice == TargetChoice::kOne,
                                     .draw = std::move(draw)});
    SetDIProc(dialog_, item, [list](DialogRef, int) { DoListUpdate(list); });
    return list;
  }

  std::optional<int> Filter(const EventRecord& event) {
    if (event.IsKey() && (event.character() == kUpArrowCharCode || event.character() == kDownArrowCharCode)) {
      HandleArrowKey(event.character() == kUpArrowCharCode ? -1 : 1);
      return kNoItem;
    }
    if (event.what == mouseDown && event.window == dialog_ && FindWindow(event) == WindowPart::inContent) {
      return HandleClick(event);
    }
    return std::nullopt;
  }

  std::optional<int> HandleClick(const EventRecord& event) {
    const Point where = GlobalToLocal(dialog_, event.where);
    const Rect pathView = GetListViewBounds(pathList_);
    if (WithScrollBar(pathView).Contains(where) && !pathView.Contains(where)) {
      LClick(pathList_, event);
      return kNoItem;
    }
    if (!WithScrollBar(GetListViewBounds(foundList_)).Contains(where)) return std::nullopt;

    const bool doubleClick = LClick(foundList_, event);
    FollowSelection();
    if (!doubleClick || LGetSelectedCells(foundList_).size() != 1) return kNoItem;
    HiliteButton(dialog_, kOKItem);
    return kOKItem;
  }

  // The first selected row moves, and any other stays selected.
  void HandleArrowKey(int step) {
    const std::optional<Cell> first = LGetSelect(foundList_);
    if (!first) {
      if (!gFileList.empty()) SelectRow(0);
      return;
    }
    const int row = first->v + step;
    if (row < 0 || row >= std::ssize(gFileList)) return;
    LSetSelect(foundList_, *first, false);
    LSetSelect(foundList_, {row, 0}, true);
    LAutoScroll(foundList_);
    BuildPathList(row);
  }

  void SelectRow(int row) {
    for (const Cell cell : LGetSelectedCells(foundList_)) LSetSelect(foundList_, cell, false);
    LSetSelect(foundList_, {row, 0}, true);
    LAutoScroll(foundList_);
    FollowSelection();
  }

  void FollowSelection() {
    const std::vector<Cell> selected = LGetSelectedCells(foundList_);
    SetControlActive(GetDIControl(dialog_, kOKItem), !selected.empty());
    BuildPathList(selected.size() == 1 ? std::optional(selected.front().v) : std::nullopt);
  }

  void BuildPathList(std::optional<int> row) {
    if (std::exchange(pathRow_, row) == row) return;
    LDelRow(pathList_, 0, 0);
    path_ = row ? ParsePathName(gFileList[*row].parent()) : std::vector<ChooserRow>();
    LAddRow(pathList_, path_.size(), 0);
    InvalWindow(dialog_);
  }

  PortKeeper port_;
  DialogRef dialog_;
  ListHandle foundList_ = nullptr;
  ListHandle pathList_ = nullptr;
  std::vector<ChooserRow> path_;
  std::optional<int> pathRow_;  // the row of the found list that `path_` leads to
};

}  // namespace

bool SelectFolderToUpdateDlog(const FileItemRec& entry, TargetChoice choice, FolderID current) {
  Chooser chooser(entry, choice);
  chooser.SelectCurrentLocation(current);
  std::optional<std::vector<FSSpec>> chosen = chooser.Run();
  if (chosen) gFileList = std::move(*chosen);
  return chosen.has_value();
}
