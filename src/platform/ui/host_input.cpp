#include "platform/ui/host_input.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/ui/host_events.h"
#include "platform/ui/host_frame.h"
#include "platform/ui/host_menu_bar.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_window.h"

namespace host {
namespace {

constexpr std::pair<int, uint8_t> kSpecialKeys[] = {
    {Qt::Key_Home, kHomeCharCode},      {Qt::Key_Enter, kEnterCharCode},
    {Qt::Key_End, kEndCharCode},        {Qt::Key_Backspace, kBackspaceCharCode},
    {Qt::Key_Tab, kTabCharCode},        {Qt::Key_Backtab, kTabCharCode},
    {Qt::Key_PageUp, kPageUpCharCode},  {Qt::Key_PageDown, kPageDownCharCode},
    {Qt::Key_Return, kReturnCharCode},  {Qt::Key_Escape, kEscapeCharCode},
    {Qt::Key_Left, kLeftArrowCharCode}, {Qt::Key_Right, kRightArrowCharCode},
    {Qt::Key_Up, kUpArrowCharCode},     {Qt::Key_Down, kDownArrowCharCode},
    {Qt::Key_Delete, kDeleteCharCode}};

constexpr std::pair<Qt::KeyboardModifier, EventModifiers> kModifiers[] = {
    {Qt::ControlModifier, cmdKey}, {Qt::ShiftModifier, shiftKey}, {Qt::AltModifier, optionKey}};

std::shared_ptr<Click> gLastClick;
Point gMouse;
QPoint gSkew;  // from the host's global coordinates to ours, during the last click
bool gQIsDown = false;

EventModifiers FromQt(Qt::KeyboardModifiers held) {
  EventModifiers modifiers = 0;
  for (const auto& [theirs, ours] : kModifiers) modifiers |= held.testFlag(theirs) ? ours : 0;
  return modifiers;
}

// 0 for a key that types nothing.
uint8_t CharacterOf(const QKeyEvent& event) {
  for (const auto& [key, character] : kSpecialKeys) {
    if (key == event.key()) return character;
  }
  if (event.modifiers() & Qt::ControlModifier && event.key() >= Qt::Key_Space &&
      event.key() <= Qt::Key_AsciiTilde) {
    return std::tolower(event.key());
  }
  return event.text().isEmpty() ? 0 : ToMacRoman(event.text().toStdU16String()).front();
}

// By way of the window's own origin, so that `GlobalToLocal` is exact whatever the host reports.
Point GlobalPoint(const Window& base, const QSinglePointEvent& event) {
  return ToPoint(event.position().toPoint() - base.widget->pos() + ToQPoint(base.origin));
}

bool IsEscapable(const Window& base) { return base.windowClass != WindowClass::kDocument; }

class InputFilter : public QObject {
 public:
  explicit InputFilter(QObject* parent) : QObject(parent) {}

 private:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::ApplicationStateChange && target == qApp) NoteState();
    if (!target->isWindowType()) return false;
    NoteReleases(*event);
    if (!event->isInputEvent() && event->type() != QEvent::Close) return false;

    const std::optional<WindowRef> base = WindowInFrame(static_cast<QWindow*>(target));
    if (!base || (event->isInputEvent() && QApplication::activePopupWidget())) return false;
    if (event->type() == QEvent::Close) event->ignore();
    return !*base || !(*base)->widget || Take(**base, *event);
  }

  bool Take(Window& base, QEvent& event) {
    switch (event.type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: return TakeMouse(base, static_cast<QMouseEvent&>(event));
      case QEvent::Wheel: TakeWheel(base, static_cast<QWheelEvent&>(event)); return true;
      case QEvent::KeyPress: TakeKey(base, static_cast<QKeyEvent&>(event)); return true;
      case QEvent::Close: TakeClose(base); return true;
      case QEvent::KeyRelease:
      case QEvent::ContextMenu: return true;
      default: return false;
    }
  }

  // A popup may get the release of what was pressed in our window.
  static void NoteReleases(const QEvent& event) {
    if (event.type() == QEvent::MouseButtonRelease && IsMouseButtonDown()) {
      const auto& release = static_cast<const QMouseEvent&>(event);
      if (release.button() != Qt::LeftButton) return;
      gLastClick->mouse = ToPoint(release.globalPosition().toPoint() + gSkew);
      gLastClick->isDown = false;
    }
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
      if (static_cast<const QKeyEvent&>(event).key() == Qt::Key_Q) {
        gQIsDown = event.type() == QEvent::KeyPress;
      }
    }
  }

  // The menu bar, and a pointer that only hovers, are left to Qt.
  static bool TakeMouse(Window& base, const QMouseEvent& event) {
    gMouse = GlobalPoint(base, event);
    if (event.type() == QEvent::MouseMove && IsMouseButtonDown()) {
      gLastClick->mouse = gMouse;
      gLastClick->isDown = event.buttons() & Qt::LeftButton;
      return true;
    }
    if (gMouse.v < base.origin.v || event.type() == QEvent::MouseMove) return false;
    if (event.button() != Qt::LeftButton) return true;
    if (event.type() == QEvent::MouseButtonDblClick && gLastClick) gLastClick->isDouble = true;

    WindowRef top = TopOf(&base);
    if (event.type() == QEvent::MouseButtonPress && GetWindowBounds(top).Contains(gMouse)) {
      if (gLastClick) gLastClick->isDown = false;
      gLastClick = std::make_shared<Click>(Click{gMouse});
      gSkew = ToQPoint(gMouse) - event.globalPosition().toPoint();
      PostInput({.what = mouseDown, .modifiers = FromQt(event.modifiers()), .window = top}, {gLastClick});
    }
    return true;
  }

  void TakeWheel(Window& base, const QWheelEvent& event) {
    // A touch pad sends fractions of a notch.
    wheelAngle_ += event.angleDelta().y() != 0 ? event.angleDelta().y() : event.angleDelta().x();
    const int notches = wheelAngle_ / QWheelEvent::DefaultDeltasPerStep;
    wheelAngle_ %= QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0) return;
    WindowRef top = TopOf(&base);
    PostCall([weak = top->weak_from_this(), local = GlobalToLocal(top, GlobalPoint(base, event)), notches] {
      const std::shared_ptr<Window> window = weak.lock();
      if (!IsWindowVisible(window.get())) return;
      window->onWheel ? window->onWheel(notches) : ScrollListAt(window.get(), local, notches);
    });
  }

  static void TakeKey(Window& base, const QKeyEvent& event) {
    const bool isQuitKey = event.key() == Qt::Key_Q && event.modifiers() == Qt::ControlModifier;
    if (isQuitKey && HasQuitCommand() && FrontWindow() == &base && !IsEscapable(base)) {
      return PostQuitRequest();
    }
    const uint8_t character = CharacterOf(event);
    if (character == 0) return;
    PostInput({.what = event.isAutoRepeat() ? autoKey : keyDown,
               .message = character,
               .modifiers = FromQt(event.modifiers())},
              {.key = event.key(), .text = event.text(), .character = character});
  }

  // A question that is up must be answered first.
  static void TakeClose(Window& base) {
    if (FrontWindow() != &base) return SysBeep();
    IsEscapable(base) ? PostInput({.what = keyDown, .message = kEscapeCharCode}) : PostQuitRequest();
  }

  void NoteState() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
      gQIsDown = false;
    } else if (std::exchange(wasActive_, true)) {
      PostInput({.what = osEvt, .message = kResumeMessage});
    }
  }

  int wheelAngle_ = 0;
  bool wasActive_ = false;
};

void SendMouse(QWidget& widget, QEvent::Type type, const EventRecord& event, Point global) {
  const QPoint local = widget.mapFrom(event.window->widget, ToQPoint(GlobalToLocal(event.window, global)));
  QMouseEvent copy(
      type, local, widget.mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, ToQtModifiers(event.modifiers));
  QCoreApplication::sendEvent(&widget, &copy);
}

}  // namespace

void CaptureInput() { qApp->installEventFilter(new InputFilter(qApp)); }

void ProcessQtEvents(std::chrono::milliseconds limit) {
  if (!IsQtStarted()) return;
  if (limit.count() > 0) {
    QTimer alarm;
    alarm.start(limit);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    QCoreApplication::processEvents();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Point MousePosition() { return gMouse; }
bool IsMouseButtonDown() { return gLastClick && gLastClick->isDown; }
EventModifiers CurrentModifiers() { return IsQtStarted() ? FromQt(QGuiApplication::keyboardModifiers()) : 0; }

Qt::KeyboardModifiers ToQtModifiers(EventModifiers held) {
  Qt::KeyboardModifiers modifiers;
  for (const auto& [theirs, ours] : kModifiers) modifiers.setFlag(theirs, held & ours);
  return modifiers;
}

int QtKeyFor(uint8_t character) {
  const auto* special = std::ranges::find(kSpecialKeys, character, &std::pair<int, uint8_t>::second);
  return special != std::end(kSpecialKeys) ? special->first : Qt::Key_unknown;
}

void ReplayKey(QWidget& widget, const EventRecord& event) {
  InputDetail detail = DetailOf(event);
  if (detail.character != event.character()) {
    detail.key = QtKeyFor(event.character());
    detail.text = ToQString(FromMacRoman(std::string(1, event.character())));
  }
  QKeyEvent copy(QEvent::KeyPress, detail.key, ToQtModifiers(event.modifiers), detail.text);
  QCoreApplication::sendEvent(&widget, &copy);
}

void ReplayPress(QWidget& widget, const EventRecord& event) {
  const std::shared_ptr<Click> click = DetailOf(event).click;
  SendMouse(widget, click && click->isDouble ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, event,
            event.where);
}

void ReplayClick(const EventRecord& event, const std::function<void()>& onStep) {
  if (!event.window || !HasViewer()) return;
  UpdateContent(*event.window);
  const QPointer<QWidget> widget =
      event.window->widget->childAt(ToQPoint(GlobalToLocal(event.window, event.where)));
  if (!widget) return;

  const std::shared_ptr<Click> click = DetailOf(event).click;
  Point sent = event.where;
  ReplayPress(*widget, event);
  for (bool down = true; down && widget;) {
    if (onStep) onStep();
    down = click && StillDown();
    if (click && widget && std::exchange(sent, click->mouse) != click->mouse) {
      SendMouse(*widget, QEvent::MouseMove, event, sent);
    }
  }
  if (widget) SendMouse(*widget, QEvent::MouseButtonRelease, event, sent);
  if (onStep) onStep();
}

}  // namespace host

KeyMap GetKeys() {
  KeyMap keys{};
  if (!host::HasViewer()) return keys;
  host::StartQt();
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  const auto note = [&](int code, bool down) { keys[code / 8] |= down << (code % 8); };
  note(kVK_Option, held.testFlag(Qt::AltModifier));
  note(kVK_Control, held.testFlag(Qt::ControlModifier));
  note(kVK_ANSI_Q, host::gQIsDown);
  return keys;
}

void InitCursor() {
  if (host::IsQtStarted()) QGuiApplication::restoreOverrideCursor();
}

void SetWatchCursor() {
  if (host::IsQtStarted() && !QGuiApplication::overrideCursor()) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void SysBeep() {
  if (host::IsQtStarted()) QApplication::beep();
}

std::string GetScrapText() {
  if (!host::IsQtStarted()) return {};
  const QString text = QGuiApplication::clipboard()->text().replace("\r\n", "\r").replace('\n', '\r');
  return CFStringGetBytesLossy(text.toStdU16String(), GetApplicationTextEncoding());
}
