/*
 * Shows each control as a Qt widget, made when first needed and refreshed when the control is
 * marked as changed. UpdateWidget first applies what all kinds share (place, font, state, colours)
 * and then hands over to the function for the kind. The control holds the state and the widget
 * follows it; text, selection and scroll position also flow back when the user changes them. That
 * way back is shut while a widget is being loaded. Several widgets keep a reference to their
 * control, which must therefore outlive them and stay in place.
 */
#include "platform/ui/host_control_widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>

#include "platform/core/scope_exit.h"
#include "platform/ui/host_input.h"
#include "platform/ui/host_look.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_text.h"
#include "platform/ui/host_window.h"

namespace host {
namespace {

constexpr int kButtonTitleMargins = 10;
constexpr int kSmallestTitleSize = 9;

// A static text, an icon or a picture.
class Label : public QWidget {
 public:
  explicit Label(const Control& control) : control_(control) {
    // Clicks pass through to the widget beneath, as if the label were part of the window's
    // content.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 private:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    if (control_.backColor) painter.fillRect(rect(), ToQColor(*control_.backColor));
    if (control_.picture) PaintImage(painter, control_.picture, rect());
    painter.setPen(ToQColor(isEnabled() ? control_.foreColor : kThemeInactiveTextColor));
    PaintText(painter, control_.shownText, control_.style, ToRect(rect()));
  }

  const Control& control_;
};

// Writes whatever is done to its text and selection back to the control.
class Field : public QPlainTextEdit {
 public:
  explicit Field(Control& control) : control_(control) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(false);
    document()->setDocumentMargin(0);
    // Typing, selecting and moving the caret each have a signal of their own, and any of them can
    // change what the control must know.
    for (const auto signal : {&Field::textChanged, &Field::selectionChanged, &Field::cursorPositionChanged}) {
      connect(this, signal, this, [this] { WriteBack(); });
    }
  }

  void Load() {
    // Setting the text moves the caret to the start and raises the signals connected above.
    // Without this flag WriteBack would overwrite the control's selection before it is read below.
    const ScopedValue loading(isLoading_, true);
    const int lineHeight = MetricsOf(control_.style).lineHeight();
    isOneLine_ = control_.bounds.height() < 2 * lineHeight;
    setInputMethodHints(control_.romanInput ? Qt::ImhLatinOnly : Qt::ImhNone);
    setLineWrapMode(isOneLine_ ? NoWrap : WidgetWidth);
    // Centres a single line: a widget 22 high with a font 16 high gets a margin of 3. Height and
    // font are those that UpdateCommon has set, so it must run before Load.
    const int top = isOneLine_ ? (height() - fontMetrics().height()) / 2 : kFieldFrameWidth;
    setViewportMargins(kFieldFrameWidth + 2, std::max(top, 1), kFieldFrameWidth + 2, 1);

    // Replacing the text also clears the undo history, so equal text is left alone.
    if (Text() != control_.text) setPlainText(ToQString(control_.text));
    // Qt counts the final paragraph mark too: an empty document has one character, and length 0
    // here.
    const int length = document()->characterCount() - 1;
    const int start = std::clamp(control_.selection.start, 0, length);
    // In a text of 5 characters a selection from 0 to 100 becomes 0 to 5, and one from 3 to 1
    // becomes an empty one at 3.
    const int end = std::clamp(control_.selection.end, start, length);
    QTextCursor cursor = textCursor();
    // Setting it anew would put the caret at the end of a selection that the user made backwards.
    if (cursor.selectionStart() == start && cursor.selectionEnd() == end) return;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
  }

 private:
  CFString Text() const {
    // Paragraph ends come back as the carriage returns that the control uses. The raw text also
    // keeps no-break spaces, which the plain text would turn into ordinary ones; either difference
    // would make the comparison in Load fail each time.
    return document()->toRawText().replace(QChar::ParagraphSeparator, u'\r').toStdU16String();
  }

  void WriteBack() {
    if (isLoading_) return;
    control_.selection = {textCursor().selectionStart(), textCursor().selectionEnd()};
    if (Text() == control_.text) return;
    control_.shownText = control_.text = Text();
    control_.bytes.reset();
  }

  void keyPressEvent(QKeyEvent* event) override {
    const bool endsLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // In a single line Return and Enter are swallowed, so they cannot add a second line.
    if (!isOneLine_ || !endsLine) QPlainTextEdit::keyPressEvent(event);
  }

  // This is the frame's own painting; the text is painted in the viewport.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) QWidget::update();
    if (event->type() != QEvent::Paint) return QPlainTextEdit::event(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? kAccentColor : kOutlineColor);
    painter.setBrush(palette().base());
    // Half a pixel inwards, the line runs through the middle of the pixels and stays sharp when
    // smoothed.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFieldFrameWidth,
                            kFieldFrameWidth);
    return true;
  }

  Control& control_;
  bool isLoading_ = false;
  bool isOneLine_ = true;
};

QWidget* NewScrollBar(Control& control) {
  auto* bar =
      new QScrollBar(control.bounds.height() > control.bounds.width() ? Qt::Vertical : Qt::Horizontal);
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [&control](int value) { control.value = value; });
  return bar;
}

QWidget* NewWidget(Control& control) {
  switch (control.kind) {
    case ControlKind::kButton: return new QPushButton;
    case ControlKind::kCheckBox: return new QCheckBox;
    case ControlKind::kRadioButton: return new QRadioButton;
    case ControlKind::kEditText: return new Field(control);
    case ControlKind::kProgressBar: return new QProgressBar;
    case ControlKind::kGroupBox: return new QGroupBox;
    case ControlKind::kPopup: return new QComboBox;
    case ControlKind::kScrollBar: return NewScrollBar(control);
    default: return new Label(control);
  }
}

// A translated title may be longer than the button was laid out for.
TextStyle StyleOf(const Control& control) {
  TextStyle style = control.style;
  // The title shrinks a point at a time until it leaves 10 pixels of the width free, or reaches
  // size 9, fitting or not. The control's own style is untouched, so a shorter title gets the full
  // size again.
  while (control.kind == ControlKind::kButton && style.size > kSmallestTitleSize &&
         GetThemeTextWidth(control.text, style) > control.bounds.width() - kButtonTitleMargins) {
    --style.size;
  }
  return style;
}

void UpdateButton(const Control& control, QAbstractButton& button) {
  button.setText(ToQtLabel(control.text));
  // Radio buttons are exclusive among siblings by default, and all of a window's controls are
  // siblings. Qt would clear buttons of other groups; here the control's value alone decides.
  button.setAutoExclusive(false);
  button.setDown(control.hilite == ControlHilite::kPressed);
  button.setChecked(control.value != 0);
  if (auto* push = qobject_cast<QPushButton*>(&button)) {
    push->setDefault(GetDialogItem(control.window, control.window->defaultItem).control == &control);
  }
}

void UpdateProgressBar(const Control& control, QProgressBar& bar) {
  bar.setTextVisible(false);
  // A range from 0 to 0 makes Qt show a busy bar.
  bar.setMaximum(control.indeterminate ? 0 : control.maximum);
  bar.setValue(control.value);
}

void UpdateScrollBar(const Control& control, QScrollBar& bar) {
  // Lowering the maximum can move the value. For a bar at 80 whose control now has maximum 50 and
  // value 10, the signal would write 50 into the control before its 10 is read below.
  const QSignalBlocker quiet(bar);
  bar.setMaximum(control.maximum);
  bar.setPageStep(control.pageStep);
  bar.setValue(control.value);
  if (control.maximum == 0) bar.hide();
}

void UpdatePopup(Control& control, QComboBox& popup) {
  if (!control.menu) return;
  // The items are built again only when the menus have changed since this popup was last filled.
  if (std::exchange(control.menuRevision, MenuRevision()) != MenuRevision()) {
    popup.clear();
    for (const Menu::Item& item : control.menu->items) {
      if (item.isSeparator) {
        // A separator takes up an index too, so item n of the menu stays at index n - 1.
        popup.insertSeparator(popup.count());
        continue;
      }
      popup.addItem(ToQString(item.text));
      static_cast<QStandardItemModel*>(popup.model())->item(popup.count() - 1)->setEnabled(item.enabled);
    }
  }
  // Values count from 1; a value of 0 gives -1, which shows no item.
  popup.setCurrentIndex(control.value - 1);
  if (!control.menu->enabled) popup.setEnabled(false);
}

// On the field's white: the modes that invert show white on black, those that clear leave no trace.
void ShowTextMode(int16_t mode, QWidget& widget) {
  QColor text = Qt::black;
  QColor base = Qt::white;
  switch (mode) {
    case notSrcCopy:
    case notSrcOr:
    case notSrcXor: std::swap(text, base); break;
    case srcBic:
    case notSrcBic: text = base; break;
    case grayishTextOr: text = ToQColor(kThemeInactiveTextColor); break;
    default: return;
  }
  QPalette palette = widget.palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Base, base);
  }
  widget.setPalette(palette);
}

void UpdateCommon(const Control& control, QWidget& widget) {
  const int frame = control.kind == ControlKind::kEditText ? kFieldFrameWidth : 0;
  // A field's frame lies outside its bounds: 100 by 16 becomes a widget of 106 by 22.
  widget.setGeometry(ToQRect(control.bounds.Inset(-frame, -frame)));
  widget.setFont(ToQFont(StyleOf(control)));
  widget.setEnabled(control.hilite != ControlHilite::kInactive);
  widget.setVisible(control.visible && !control.bounds.empty());
  if (control.kind == ControlKind::kEditText) ShowTextMode(control.textMode, widget);
  if (control.foreColor == kBlackColor) return;
  QPalette palette = widget.palette();
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, role, ToQColor(control.foreColor));
    }
  }
  widget.setPalette(palette);
}

}  // namespace

QString ToQtLabel(CFStringView text) { return ToQString(text).replace('&', "&&"); }

void UpdateWidget(Control& control) {
  if (control.menu && control.menuRevision != MenuRevision()) control.changed = true;
  // The mark is cleared here even for a user item, which gets no widget.
  if (!std::exchange(control.changed, false) || control.kind == ControlKind::kUser) return;
  if (!control.widget) {
    control.widget.Reset(NewWidget(control));
    control.widget->setParent(WindowWidget(control.window));
    // Neither a click nor Tab moves the focus; it is set from the dialog's own focus item.
    control.widget->setFocusPolicy(Qt::NoFocus);
    // A group box is a sibling of the controls it surrounds, and would cover those made before it.
    if (control.kind == ControlKind::kGroupBox) control.widget->lower();
  }

  QWidget& widget = *control.widget;
  UpdateCommon(control, widget);
  switch (control.kind) {
    case ControlKind::kButton:
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton: return UpdateButton(control, static_cast<QAbstractButton&>(widget));
    case ControlKind::kEditText: return static_cast<Field&>(widget).Load();
    case ControlKind::kProgressBar: return UpdateProgressBar(control, static_cast<QProgressBar&>(widget));
    case ControlKind::kGroupBox: return static_cast<QGroupBox&>(widget).setTitle(ToQtLabel(control.text));
    case ControlKind::kPopup: return UpdatePopup(control, static_cast<QComboBox&>(widget));
    case ControlKind::kScrollBar: return UpdateScrollBar(control, static_cast<QScrollBar&>(widget));
    default: return widget.update();
  }
}

int TrackPopup(Control& popup, const EventRecord& event) {
  // Makes sure that the widget exists and lists the current items before it is opened.
  UpdateWidget(popup);
  auto& widget = static_cast<QComboBox&>(*popup.widget);
  int chosen = 0;
  // Its end cuts the connection, which refers to a local variable.
  const QObject listener;
  // Sent for a choice by the user, also of the item already shown. The control's value is left for
  // the caller to set.
  QObject::connect(&widget, &QComboBox::activated, &listener, [&](int index) { chosen = index + 1; });
  ReplayPress(widget, event);
  while (widget.view()->isVisible() && CanUserAnswer()) Nap();
  widget.hidePopup();  // after a signal it is still open
  return chosen;
}

}  // namespace host
