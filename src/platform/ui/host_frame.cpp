/*
 * Puts the engine's windows on the screen. Each visible window that is its own base gets a frame,
 * which is a window of the host; sheets are placed within the frame of their base, above a veil.
 * Present drives it all: it lays out the frames if something about them has changed, brings
 * contents and controls up to date, and sets the focus last. Changes elsewhere just raise a flag
 * through NoteLayoutChange. Frames hold their window weakly, and one left vacant passes to the
 * next document window or is destroyed at the end of the layout.
 */
#include "platform/ui/host_frame.h"

#include <QApplication>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <ranges>

#include "platform/ui/host_control_widgets.h"
#include "platform/ui/host_events.h"
#include "platform/ui/host_menu_bar.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_window.h"
#include "platform/ui/icons.h"

namespace host {
namespace {

constexpr int kShadowWidth = 12;
constexpr QColor kVeilColor(0x20, 0x26, 0x30, 0x58);
constexpr QColor kShadowStepColor(0, 0, 0, 5);

// Shows what was drawn in a window's port. The controls are its children.
class Content : public QWidget {
 public:
  // Qt then does not clear the background before each paint, which spares the window a flicker.
  explicit Content(Port& port) : port_(port) { setAttribute(Qt::WA_OpaquePaintEvent); }

 private:
  void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).drawImage(0, 0, port_.Render()); }

  Port& port_;
};

// Dims what lies beneath a sheet, and bears the sheet's shadow.
class Veil : public QWidget {
 public:
  using QWidget::QWidget;

  void Surround(const QRect& sheet) {
    sheet_ = sheet;
    update();
  }

 private:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), kVeilColor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kShadowStepColor);
    // The outlines lie over one another. Beside the sheet all 12 add up to about 21 percent of
    // black; at the outermost pixel a single one leaves 2 percent.
    for (int reach = 1; reach <= kShadowWidth; ++reach) {
      painter.drawRoundedRect(sheet_.adjusted(-reach, -reach, reach, reach), reach, reach);
    }
  }

  QRect sheet_;
};

Qt::WindowFlags FlagsFor(WindowClass windowClass) {
  // The customising hint drops the host's default buttons, so that just the ones named appear.
  constexpr Qt::WindowFlags kTitled =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  switch (windowClass) {
    case WindowClass::kDocument: return Qt::Window | kTitled | Qt::WindowMinimizeButtonHint;
    case WindowClass::kPlain: return Qt::Dialog | Qt::FramelessWindowHint;
    default: return Qt::Dialog | kTitled;
  }
}

class Frame : public QWidget {
 public:
  explicit Frame(WindowClass windowClass) : QWidget(nullptr, FlagsFor(windowClass)), class_(windowClass) {
    setWindowIcon(QPixmap::fromImage(ToQImage(GetIconRef(kGenericApplicationIcon))));
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  WindowClass windowClass() const { return class_; }
  // Null once that window is hidden, gone, or a sheet.
  WindowRef base() const {
    WindowRef window = base_.lock().get();
    return IsWindowVisible(window) && BaseOf(window) == window ? window : nullptr;
  }

  void Take(Window& base) {
    base_ = base.weak_from_this();
    // A frame taken over still stands where its former window was. The mark makes LayOut move it
    // to the new origin, and keeps moveEvent from writing the old place into the window.
    base.moved = true;
  }

  // The frame must have a base; LayOutFrames skips those without one.
  void LayOut() {
    Window& window = *base();
    const bool menusChanged = std::exchange(menuRevision_, MenuRevision()) != MenuRevision();
    if (class_ == WindowClass::kDocument && menusChanged) FillMenuBar(bar_);
    bar_.setVisible(!bar_.actions().isEmpty());
    // Asks whether the bar was hidden, not whether it is visible: before the frame is first shown
    // nothing in it is visible, and the height would come out as 0.
    barHeight_ = bar_.isHidden() ? 0 : bar_.sizeHint().height();

    const QSize size = PlaceContents(window);
    bar_.setGeometry(0, 0, size.width(), barHeight_);
    bar_.setEnabled(TopOf(&window) == &window);
    veil_.setGeometry(QRect({0, barHeight_}, size));
    setFixedSize(size + QSize(0, barHeight_));
    setWindowTitle(ToQString(window.title));

    // A window's origin is that of its content, below the menu bar. With a bar 22 high, origin
    // (100, 80) puts the frame at (100, 58); moveEvent reckons the other way.
    const QPoint topLeft = ToQPoint(window.origin) - QPoint(0, barHeight_);
    if (window.moved && (!isVisible() || topLeft != geometry().topLeft())) {
      setGeometry({topLeft, this->size()});
    }
    // Cleared after the move, so that a move event on the way does not change the origin.
    window.moved = false;
  }

 private:
  // Gives the room that they need: a sheet may be larger than its window.
  QSize PlaceContents(Window& window) {
    QSize size(window.width, window.height);
    Place(window);
    veil_.setVisible(TopOf(&window) != &window);
    // Each sheet is raised over the ones before, so going backwards leaves the first in the list
    // on top, with the veil directly beneath it.
    for (const auto& sheet : Windows() | std::views::reverse) {
      if (!sheet->visible || sheet.get() == &window || BaseOf(sheet.get()) != &window) continue;
      veil_.raise();
      Place(*sheet);
      // The veil begins below the menu bar, so its coordinates differ from the frame's by the
      // height of the bar.
      veil_.Surround(sheet->widget->geometry().translated(0, -barHeight_));
      // A sheet of 400 by 300 in a window of 360 by 200 makes the room 400 by 312, shadow
      // included.
      size = size.expandedTo({sheet->width, sheet->height + kShadowWidth});
    }
    return size;
  }

  void Place(Window& window) {
    UpdateContent(window);
    if (window.widget->parentWidget() != this) window.widget->setParent(this);
    window.widget->move(ToQPoint(OffsetInBase(&window)) + QPoint(0, barHeight_));
    window.widget->raise();
    // A change of parent hides a widget, so it must be shown again.
    window.widget->show();
  }

  void moveEvent(QMoveEvent* /*event*/) override {
    WindowRef window = base();
    if (window && !window->moved) window->origin = ToPoint(geometry().topLeft() + QPoint(0, barHeight_));
  }

  const WindowClass class_;
  std::weak_ptr<Window> base_;
  QMenuBar bar_{this};
  Veil veil_{this};
  int barHeight_ = 0;
  int menuRevision_ = -1;
};

bool gLayoutChanged = false;
int gShownMenuRevision = 0;
// Becomes null when the frame dies, so a later frame at the same address still counts as a new
// one.
QPointer<Frame> gFrontFrame;

std::vector<std::unique_ptr<Frame>>& Frames() {
  // Left undestroyed at exit, when the Qt application that widgets need may be gone.
  static auto& frames = *new std::vector<std::unique_ptr<Frame>>;
  return frames;
}

Frame* FindFrame(const std::function<bool(const Frame&)>& test) {
  const auto found = std::ranges::find_if(Frames(), [&](const auto& frame) { return test(*frame); });
  return found == Frames().end() ? nullptr : found->get();
}

// The wizard's screens follow one another in one frame, so the user sees one window whose content changes.
void GiveFrame(Window& base) {
  if (FrameOf(&base)) return;
  Frame* frame = FindFrame([&](const Frame& vacant) {
    return !vacant.base() && vacant.windowClass() == WindowClass::kDocument &&
           base.windowClass == WindowClass::kDocument;
  });
  if (!frame) frame = Frames().emplace_back(std::make_unique<Frame>(base.windowClass)).get();
  frame->Take(base);
}

void ShowFrame(Frame& frame) {
  if (frame.isVisible()) return;
  const Frame* document = FindFrame([](const Frame& other) {
    return other.isVisible() && other.base() && other.windowClass() == WindowClass::kDocument;
  });
  // Without it there would be no window handle yet for the link to the document's window, which
  // should be in place before the frame is shown.
  frame.winId();  // makes the host's window
  if (document && frame.windowClass() != WindowClass::kDocument) {
    frame.windowHandle()->setTransientParent(document->windowHandle());
  }
  frame.show();
}

void Activate(QWidget* frame) {
  if (!frame) return;
  if (HasDisplay()) frame->raise();
  frame->activateWindow();
}

void LayOutFrames() {
  for (const auto& window : Windows()) {
    if (window->visible && BaseOf(window.get()) == window.get()) GiveFrame(*window);
    if (!window->visible && window->widget && window->widget->parentWidget()) {
      // The content belongs to the window; left in the frame, it would be deleted along with it.
      window->widget->setParent(nullptr);
    }
  }
  for (const auto& frame : Frames()) {
    if (!frame->base()) continue;
    frame->LayOut();
    ShowFrame(*frame);
  }
  // A frame gets events as it dies, so it must be off the list by then.
  std::vector<std::unique_ptr<Frame>> vacant;
  for (auto& frame : Frames()) {
    if (!frame->base()) vacant.push_back(std::move(frame));
  }
  // The frames moved out left nulls behind, which FindFrame would dereference if an event came
  // during the destruction below.
  std::erase(Frames(), nullptr);
  vacant.clear();

  auto* front = static_cast<Frame*>(FrameOf(FrontWindow()));
  // Activates a frame only when another has come to the front, so that a mere change of layout
  // does not take the keyboard from another program.
  if (std::exchange(gFrontFrame, front) != front) Activate(front);
}

// The caret blinks only in the field that takes the keys.
void UpdateFocus() {
  for (const auto& frame : Frames()) {
    WindowRef top = TopOf(frame->base());
    ControlRef field = GetDialogItem(top, GetDialogKeyboardFocusItem(top)).control;
    // With no field in focus the content itself takes the keys. The field's widget exists by now,
    // because Present updates the contents first.
    QWidget* wanted = field ? field->widget.data() : top->widget.data();
    if (frame->focusWidget() != wanted && !QApplication::activePopupWidget()) wanted->setFocus();
  }
}

}  // namespace

void NoteLayoutChange() { gLayoutChanged = true; }

QWidget* WindowWidget(WindowRef window) {
  StartQt();
  if (!window->widget) window->widget.Reset(new Content(window->port));
  return window->widget;
}

void UpdateContent(Window& window) {
  QWidget* content = WindowWidget(&window);
  content->resize(window.width, window.height);
  window.port.Render();
  content->update(window.port.TakeChanges());
  for (const auto& control : window.controls) UpdateWidget(*control);
}

void Present() {
  if (!IsQtStarted() || !HasViewer()) return;
  if (std::exchange(gShownMenuRevision, MenuRevision()) != MenuRevision()) NoteLayoutChange();
  // The flag is cleared beforehand, so a change noted during the layout is kept for the next call.
  if (std::exchange(gLayoutChanged, false)) LayOutFrames();
  for (const auto& window : Windows()) {
    if (window->visible) UpdateContent(*window);
  }
  UpdateFocus();
}

QWidget* FrameOf(WindowRef window) {
  return window ? FindFrame([&](const Frame& frame) { return frame.base() == BaseOf(window); }) : nullptr;
}

std::optional<WindowRef> WindowInFrame(const QWindow* frame) {
  const Frame* found = FindFrame([&](const Frame& candidate) { return candidate.windowHandle() == frame; });
  // Tells apart a host window that is no frame (no value) and a frame without a window (a null
  // value).
  return found ? std::optional(found->base()) : std::nullopt;
}

void BringToFront() {
  // A window just shown has no frame to activate until this has run.
  Present();
  Activate(FrameOf(FrontWindow()));
}

}  // namespace host
