#include "shell/help_dialog.h"

#include <algorithm>

#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/resource_files.h"
#include "platform/media/pictures.h"

namespace {

constexpr ResID kHelpDialogID = 1032;
constexpr ResID kFirstHelpPictureID = 5000;

enum HelpItem { kOKButton = 1, kOKOutlineItem = 2, kPreviousButton = 3, kNextButton = 4, kPictureItem = 5 };

constexpr int kLeastWidth = 350;
constexpr int kPictureTop = 4;
constexpr int kButtonMargin = 10;
constexpr int kOutlineMargin = 6;
constexpr int kBottomMargin = 14;
constexpr int kGapBeforeOK = 30;
constexpr int kGapBeforeNext = 15;

std::vector<Bytes> HelpPages(Handle picture) {
  if (picture) return {ToBytes(picture.bytes())};
  std::vector<Bytes> pages;
  for (ResID id = kFirstHelpPictureID; std::optional<Bytes> page = MyGet1Resource("PICT"_os, id); ++id) {
    pages.push_back(std::move(*page));
  }
  return pages;
}

// Gives the item's new rectangle.
Rect PlaceTopRight(DialogRef dialog, int item, int top, int right) {
  const Rect old = GetDIRect(dialog, item);
  MoveDItem(dialog, item, right - old.right, top - old.top);
  return GetDIRect(dialog, item);
}

void FitDialogToPicture(DialogRef dialog, const Image& picture) {
  const int width = std::max(picture.width(), kLeastWidth);
  const Rect frame =
      Rect{0, 0, picture.height(), picture.width()}.Offset((width - picture.width()) / 2, kPictureTop);
  SetDIRect(dialog, kPictureItem, frame);

  const Rect ok = PlaceTopRight(dialog, kOKButton, frame.bottom + kButtonMargin, width - kButtonMargin);
  PlaceTopRight(dialog, kOKOutlineItem, frame.bottom + kOutlineMargin, width - kOutlineMargin);
  const Rect next = PlaceTopRight(dialog, kNextButton, ok.top, ok.left - kGapBeforeOK);
  PlaceTopRight(dialog, kPreviousButton, ok.top, next.left - kGapBeforeNext);
  SizeWindow(dialog, width, ok.bottom + kBottomMargin);
}

void DrawHelpPict(DialogRef dialog, ByteSpan page) {
  const DrawingScope scope(dialog);
  const Rect frame = GetDIRect(dialog, kPictureItem);
  EraseRect(frame);
  if (const Result<Image> picture = DecodePicture(page)) DrawImage(*picture, frame);
}

void EDHelpButtons(DialogRef dialog, size_t page, size_t pageCount) {
  SetControlActive(GetDIControl(dialog, kPreviousButton), page > 0);
  SetControlActive(GetDIControl(dialog, kNextButton), page + 1 < pageCount);
}

}  // namespace

void InstallerHelp(Handle picture) {
  const std::vector<Bytes> pages = HelpPages(picture);
  if (pages.empty()) return;
  const Result<Image> first = DecodePicture(pages.front());
  if (!first) return;

  const PortKeeper port;
  const DialogRef dialog = SetupDialog(kHelpDialogID);
  size_t page = 0;
  FitDialogToPicture(dialog, *first);
  SetDIProc(dialog, kPictureItem, [&](DialogRef window, int) { DrawHelpPict(window, pages[page]); });
  SetDialogDefaultItem(dialog, kOKButton);
  EDHelpButtons(dialog, page, pages.size());

  DialogRunner runner(dialog, {.safeItem = kOKButton});
  for (int item = runner.NextItem(); item != kOKButton; item = runner.NextItem()) {
    if (item == kPreviousButton && page > 0) --page;
    if (item == kNextButton && page + 1 < pages.size()) ++page;
    DrawHelpPict(dialog, pages[page]);
    EDHelpButtons(dialog, page, pages.size());
  }
}
