/*
 * Keeps every window in one list, ordered from front to back, and derives from it which window is
 * in front and where each one lies. A sheet holds only a weak reference to its parent; stacking,
 * position and the front window are worked out from that link and from the `visible` flags when
 * asked. Functions that change a window's place, size, title or visibility end with
 * `NoteLayoutChange`, directly or through another call. Drawing is put off: `InvalWindow` marks
 * the window as due, and `BeginUpdate` takes the mark away and erases the content.
 */
#include "platform/ui/windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/ui/host_frame.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_window.h"

namespace host {
namespace {

constexpr Rect kImaginaryScreen = {0, 0, 768, 1024};
constexpr int kLargestSide = 8192;

// Never destroyed, like the application object that its widgets need.
WindowList& MutableWindows() {
  static auto& windows = *new WindowList;
  return windows;
}

// Gives the end of the list for null or for a window that is not listed, so a caller that can't be
// sure has to compare before using the result.
WindowList::iterator PlaceOf(WindowRef window) {
  return std::ranges::find(MutableWindows(), window, &std::shared_ptr<Window>::get);
}

// Null without a viewer, and possibly null from Qt as well, so callers need a fallback. `StartQt`
// has to come before the screen is asked for.
const QScreen* MainScreen() {
  if (!HasViewer()) return nullptr;
  StartQt();
  return QGuiApplication::primaryScreen();
}

void MoveToFront(WindowRef window) {
  const auto place = PlaceOf(window);
  // The others keep their order: with A, B, C in the list, moving C gives C, A, B. The window must
  // be in the list, because `place + 1` has to be a valid position.
  std::rotate(MutableWindows().begin(), place, place + 1);
}

CFString TextOf(const Control& control) {
  if (control.kind != ControlKind::kPopup) return control.shownText;
  // Popup values count from 1. The cast turns the -1 of value 0 into a huge number, so one
  // comparison rejects both "nothing chosen" and a value past the last item.
  if (!control.menu || size_t(control.value - 1) >= control.menu->items.size()) return {};
  return control.menu->items[control.value - 1].text;
}

}  // namespace

const WindowList& Windows() { return MutableWindows(); }

WindowRef NewWindow(WindowClass windowClass, const Rect& bounds) {
  // The list holds the owning pointer, and callers get a plain one. That stays good when the list
  // is reordered, since only the owning pointers move.
  WindowRef window = MutableWindows().insert(Windows().begin(), std::make_shared<Window>())->get();
  window->windowClass = windowClass;
  // Set directly, as `MoveWindow` would mark the window as moved. An origin of (0, 0) stands for
  // "not placed yet" and makes `ShowWindow` centre it.
  window->origin = bounds.topLeft();
  SizeWindow(window, bounds.width(), bounds.height());
  return window;
}

WindowRef BaseOf(WindowRef window) {
  // A parent that is hidden or gone ends the climb, so its sheet then counts as a base window of
  // its own.
  const std::shared_ptr<Window> parent = window->sheetParent.lock();
  return parent && parent->visible ? BaseOf(parent.get()) : window;
}

WindowRef TopOf(WindowRef base) {
  // The list runs from front to back, so the first match is the frontmost sheet on this base.
  for (const auto& window : Windows()) {
    if (window->visible && window.get() != base && BaseOf(window.get()) == base) return window.get();
  }
  return base;
}

// Centres a sheet across its base, level with the top: 400 wide on a base of 600 gives 100. A
// sheet wider than its base starts at 0, as does a base itself.
Point OffsetInBase(WindowRef window) { return {0, std::max((BaseOf(window)->width - window->width) / 2, 0)}; }

std::vector<PlacedText> TextsOf(WindowRef window) {
  std::vector<PlacedText> texts = window->port.texts();
  for (const auto& control : window->controls) {
    const CFString text = TextOf(*control);
    if (control->visible && control->bounds.Intersects(window->bounds()) && !text.empty()) {
      texts.push_back({control->bounds, text, control.get()});
    }
  }
  // Reading order: by top edge, then by left edge. Being stable, the sort leaves drawn text before
  // control text where both start at the same point.
  std::ranges::stable_sort(texts, {}, [](const PlacedText& t) { return std::pair(t.rect.top, t.rect.left); });
  return texts;
}

}  // namespace host

void DisposeDialog(DialogRef dialog) {
  const auto place = host::PlaceOf(dialog);
  if (place == host::Windows().end()) return;
  // Hidden while still listed, so that its waiting clicks are dropped. `place` is used again below
  // and must stay valid across this call.
  HideWindow(dialog);
  // Its handlers may own other windows, so it must not die while the list is being changed.
  const std::shared_ptr<host::Window> last = std::move(*place);
  host::MutableWindows().erase(place);
}

WindowRef FrontWindow() {
  const auto front =
      std::ranges::find_if(host::Windows(), [](const auto& window) { return window->visible; });
  // The first visible window may be a parent that was brought forward past its sheet. Going down
  // to the base and up again still gives the sheet.
  return front == host::Windows().end() ? nullptr : host::TopOf(host::BaseOf(front->get()));
}

void ShowWindow(WindowRef window) {
  if (!window || window->visible) return;
  // This also starts Qt, so that from here on it is certain whether the display works.
  const Rect screen = GetMainScreenBounds();
  // A screen 768 high and a window 400 high leave 184 above it. A window larger than the screen
  // goes to the screen's top left corner rather than beyond it.
  if (window->origin == Point()) {
    MoveWindow(window, {screen.top + std::max(screen.height() - window->height, 0) / 2,
                        screen.left + std::max(screen.width() - window->width, 0) / 2});
  }
  for (const auto& control : window->controls) {
    if (control->kind == host::ControlKind::kStaticText) control->SetText(control->text);
  }
  window->visible = true;
  window->wasReported = false;
  InvalWindow(window);
  host::NoteLayoutChange();
}

void HideWindow(WindowRef window) {
  if (!window || !window->visible) return;
  window->visible = false;
  // Forgets the parent, so a plain `ShowWindow` later brings the window back as an ordinary one,
  // not as a sheet.
  window->sheetParent.reset();
  host::DropClicksIn(window);
  host::NoteLayoutChange();
}

bool IsWindowVisible(WindowRef window) { return window && window->visible; }

void SelectWindow(WindowRef window) {
  if (!window || host::Windows().front().get() == window) return;
  host::MoveToFront(window);
  host::NoteLayoutChange();
}

void ShowSheetWindow(WindowRef sheet, WindowRef parent) {
  if (!sheet) return;
  // `ShowWindow` does nothing for a visible window, so the sheet is hidden first; this also drops
  // the link to an earlier parent.
  HideWindow(sheet);
  if (parent && parent != sheet) {
    // On the base itself, so that sheets can go in any order and never form a ring.
    sheet->sheetParent = host::BaseOf(parent)->weak_from_this();
    host::DropClicksIn(parent);
  }
  // Ahead of older sheets on the same base, as `TopOf` takes the first in the list.
  host::MoveToFront(sheet);
  ShowWindow(sheet);
}

void SetWTitle(WindowRef window, const DisplayText& title) {
  if (!window) return;
  window->title = title.unicode();
  host::NoteLayoutChange();
}

Rect GetWindowPortBounds(WindowRef window) { return window ? window->bounds() : Rect(); }

Rect GetWindowBounds(WindowRef window) {
  if (!window) return {};
  // A sheet's own origin plays no part here: it follows its base. With the base at 100 across and
  // an offset of 100, the sheet's left edge is at 200.
  const Point base = host::BaseOf(window)->origin;
  const Point offset = host::OffsetInBase(window);
  return window->bounds().Offset(base.h + offset.h, base.v + offset.v);
}

void MoveWindow(WindowRef window, Point topLeft) {
  if (!window) return;
  window->origin = topLeft;
  window->moved = true;
  host::NoteLayoutChange();
}

void SizeWindow(WindowRef window, int width, int height) {
  if (!window) return;
  // Keeps each side between 1 and `kLargestSide`, so that the port is never resized to nothing or
  // to a negative size.
  window->width = std::clamp(width, 1, host::kLargestSide);
  window->height = std::clamp(height, 1, host::kLargestSide);
  window->port.Resize(window->width, window->height);
  InvalWindow(window);
  host::NoteLayoutChange();
}

Point GlobalToLocal(WindowRef window, Point global) {
  const Rect bounds = GetWindowBounds(window);
  return {global.v - bounds.top, global.h - bounds.left};
}

Rect GetMainScreenBounds() {
  const QScreen* screen = host::MainScreen();
  return screen ? host::ToRect(screen->geometry()) : host::kImaginaryScreen;
}

int GetMBarHeight() {
  const QScreen* screen = host::MainScreen();
  // Both values are on the desktop, so the screen's own top is taken off: a usable area from 25 on
  // a screen from 0 gives 25.
  return screen ? screen->availableGeometry().top() - screen->geometry().top() : 0;
}

WindowPart FindWindow(const EventRecord& event) {
  if (!event.window) return WindowPart::inDesk;
  return event.message != 0 ? WindowPart::inMenuBar : WindowPart::inContent;
}

void InvalWindow(WindowRef window) {
  if (window) window->update = host::Update::kDue;
}

bool IsWindowUpdatePending(WindowRef window) {
  return IsWindowVisible(window) && window->update != host::Update::kNone;
}

void BeginUpdate(WindowRef window) {
  if (!window) return;
  // Withdrawn before any drawing, so that an `InvalWindow` made while the caller redraws stays
  // pending.
  window->update = host::Update::kNone;
  const DrawingScope scope(window);
  // Erasing fills with the background colour, so the colour is set first. Neither call names the
  // window: both rely on `scope`.
  RGBBackColor(kThemeDialogBackgroundColor);
  EraseRect(window->bounds());
}

Image CaptureWindow(WindowRef window) {
  if (!window || !host::HasViewer()) return {};
  host::UpdateContent(*window);
  return host::ToImage(window->widget->grab().toImage());
}

void InstallMouseWheelHandler(WindowRef window, std::function<void(int delta)> handler) {
  // A later call replaces the earlier handler, and an empty function removes it.
  if (window) window->onWheel = std::move(handler);
}
