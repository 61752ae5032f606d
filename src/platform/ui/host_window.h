// Windows, controls and menus as the layer keeps them. The calls change only these records; `Present` brings
// the widgets into line with them, and makes widgets only for what somebody sees.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/ui/dialogs.h"
#include "platform/ui/host_port.h"
#include "platform/ui/lists.h"

namespace host {

// Deletes its widget, unless the widget's parent has done so.
class OwnedWidget : public QPointer<QWidget> {
 public:
  OwnedWidget() = default;
  OwnedWidget(const OwnedWidget&) = delete;
  OwnedWidget& operator=(const OwnedWidget&) = delete;
  ~OwnedWidget() { Reset(); }

  void Reset(QWidget* widget = nullptr) {
    delete data();
    QPointer::operator=(widget);
  }
};

struct Menu {
  struct Item {
    CFString text;
    char key = 0;
    bool enabled = true;
    bool isSeparator = false;
  };

  ResID id = 0;
  CFString title;
  bool enabled = true;
  std::vector<Item> items;
};

// Rises with every change to any menu, or to the bar.
int MenuRevision();

enum class ControlKind {
  kUser,
  kButton,
  kCheckBox,
  kRadioButton,
  kStaticText,
  kEditText,
  kPicture,
  kProgressBar,
  kGroupBox,
  kPopup,
  kScrollBar,
};

class Control {
 public:
  Control(WindowRef window, ControlKind kind, const Rect& bounds)
      : window(window), kind(kind), bounds(bounds) {}

  // Every change that shows goes through here.
  template <typename T>
  void Set(T Control::*field, std::type_identity_t<T> to) {
    this->*field = std::move(to);
    changed = true;
  }
  void SetText(CFString to);

  bool IsButton() const {
    return kind == ControlKind::kButton || kind == ControlKind::kCheckBox ||
           kind == ControlKind::kRadioButton;
  }
  bool IsLive() const { return visible && hilite != ControlHilite::kInactive; }

  const WindowRef window;
  ControlKind kind;
  Rect bounds;
  bool visible = true;
  ControlHilite hilite = ControlHilite::kActive;
  int value = 0;
  int maximum = 1;
  int pageStep = 1;  // of a scroll bar
  bool indeterminate = false;

  CFString text;                     // or the title
  CFString shownText;                // with the parameters put in
  bool isShownAsIs = false;          // a static text that has had them put in already
  std::optional<std::string> bytes;  // when the text was given so, and has not been edited
  TextSelection selection;
  TextStyle style;
  RGBColor foreColor = kBlackColor;
  std::optional<RGBColor> backColor;
  int16_t textMode = srcOr;
  bool romanInput = false;  // an edit-text item asks input methods for Latin letters

  Image picture;
  MenuRef menu = nullptr;
  int menuRevision = -1;  // as the widget shows it

  bool changed = true;
  OwnedWidget widget;
};

struct DialogItem {
  DialogItemKind kind = DialogItemKind::kUser;
  bool enabled = false;
  ControlRef control = nullptr;
  UserItemProc draw;
};

enum class WindowClass { kDocument, kDialog, kPlain };
enum class Update { kNone, kDue, kAnnounced };

struct Window : std::enable_shared_from_this<Window> {
  Rect bounds() const { return {0, 0, height, width}; }
  ControlRef AddControl(ControlKind kind, const Rect& bounds);
  DialogItem* Item(int number) {
    return number >= 1 && size_t(number) <= items.size() ? &items[number - 1] : nullptr;
  }
  bool TakesKeys(int number);  // it is an edit-text item that shows

  WindowClass windowClass = WindowClass::kDialog;
  CFString title;
  Point origin;  // global; it follows the host's window
  int width = 0;
  int height = 0;
  bool moved = false;  // by the engine, since the host's window was placed
  bool visible = false;
  Update update = Update::kNone;
  std::weak_ptr<Window> sheetParent;

  Port port;
  OwnedWidget widget;
  std::vector<std::unique_ptr<Control>> controls;
  std::vector<std::shared_ptr<List>> lists;

  std::vector<DialogItem> items;
  int defaultItem = kNoItem;
  int cancelItem = kNoItem;
  int safeItem = kNoItem;
  int focusItem = kNoItem;
  bool wasReported = false;  // on standard error, since it was shown

  std::function<void(int item)> onItem;
  ModalFilter filter;
  std::function<void(int delta)> onWheel;
};

// From front to back. Whoever calls the engine keeps a reference, since the engine may dispose of the window.
using WindowList = std::vector<std::shared_ptr<Window>>;
const WindowList& Windows();
WindowRef NewWindow(WindowClass windowClass, const Rect& bounds);

// The visible window that a sheet lies on in the end; any other window itself.
WindowRef BaseOf(WindowRef window);
// The uppermost sheet on that base, else the base.
WindowRef TopOf(WindowRef base);
// Where the window lies in its base.
Point OffsetInBase(WindowRef window);

// The texts that show in the window, from the top down.
std::vector<PlacedText> TextsOf(WindowRef window);

// Scrolls the list at the local point, if there is one.
void ScrollListAt(WindowRef window, Point local, int notches);

// Gives the event to its window's handler; false when that has none.
bool OfferToHandler(EventRecord& event);
// When nobody can answer, calls the front dialog's handler with its safe item.
void AnswerForAbsentUser();

}  // namespace host
