/*
 * Keeps the menus as plain data, apart from the Qt widgets that show them. `GetMenu` reads a menu
 * from its resource, `InsertMenu` puts it at the end of `gMenuBar`, and `FillMenuBar` builds the
 * widgets of a bar from that. A chosen command comes back as a posted mouse-down event whose
 * message `MenuSelect` takes apart, while `MenuKey` searches the data directly. Changes to a
 * menu's items or to the bar raise `gRevision`, by which a caller can tell that something has
 * changed.
 */
#include "platform/ui/menus.h"

#include <QMenuBar>
#include <algorithm>
#include <list>

#include "platform/core/byte_stream.h"
#include "platform/core/gestalt.h"
#include "platform/files/resources.h"
#include "platform/ui/host_control_widgets.h"
#include "platform/ui/host_menu_bar.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/host_queue.h"
#include "platform/ui/host_window.h"

using host::Menu;

namespace {

constexpr char kApplicationMenuTitle[] = "\x14";
// The stored File menu, which the Aqua layout leaves out of the bar.
constexpr ResID kFileMenuID = 1002;
constexpr char kQuitKey = 'Q';
constexpr char16_t kDefaultQuitTitle[] = u"Quit";
constexpr int kMenuIDShift = 16;  // in a mouse-down event's message, above the item

std::vector<MenuRef> gMenuBar;
int gRevision = 0;

// A linked list, because a `MenuRef` points at its element and must stay valid while other menus
// come and go. It is never destroyed, so no menu is torn down at exit.
std::list<Menu>& AllMenus() {
  static auto& menus = *new std::list<Menu>;
  return menus;
}

// Null for a number out of range and for a null menu, whose count is 0.
Menu::Item* ItemOf(MenuRef menu, int item) {
  return item >= 1 && item <= CountMenuItems(menu) ? &menu->items[item - 1] : nullptr;
}

void Insert(MenuRef menu, Menu::Item item, int afterItem) {
  if (!menu) return;
  menu->items.insert(menu->items.begin() + std::clamp(afterItem, 0, CountMenuItems(menu)), std::move(item));
  ++gRevision;
}

std::optional<Menu> ReadMenu(ByteSpan data) {
  ByteReader in(data);
  Menu menu = {.id = in.I16()};
  in.Skip(8);                         // size and definition procedure
  const uint32_t enabled = in.U32();  // bit 0 for the menu, bit n for item n
  menu.enabled = enabled & 1;
  const std::string_view title = in.String();
  menu.title = DisplayText(title == kApplicationMenuTitle ? "Installer" : title).unicode();
  // An empty text ends the items. Whether the data could be read is asked once, at the end.
  for (std::string_view text; !(text = in.String()).empty();) {
    const auto [icon, key, mark, style] = in.Read<std::array<uint8_t, 4>>();
    const size_t number = menu.items.size() + 1;
    // Item 3 is enabled by bit 3. From item 32 on there is no bit, and the number is tested first
    // because shifting a 32-bit value by 32 or more is undefined.
    menu.items.push_back({.text = DisplayText(text).unicode(),
                          .key = char(std::isgraph(key) ? std::toupper(key) : 0),
                          .enabled = number > size_t{kItemsWithEnableBit} || (enabled >> number & 1),
                          .isSeparator = text.starts_with('-')});
  }
  return in.ok() ? std::optional(menu) : std::nullopt;
}

// The key is only shown: a Qt shortcut would take it before the engine has seen it.
QAction* AddCommand(QMenu& widget, const Menu::Item& item, std::function<void()> onChoice) {
  if (item.isSeparator) return widget.addSeparator();
  const QString key = item.key ? QString("\tCtrl+") + item.key : QString();
  QAction* action = widget.addAction(host::ToQtLabel(item.text) + key, std::move(onChoice));
  action->setEnabled(item.enabled);
  return action;
}

// The system's Quit speaks the language of the program: it takes the title of the stored File menu's command.
CFString QuitTitle() {
  const std::optional<Menu> file = ReadMenu(GetResource("MENU"_os, kFileMenuID).value_or(Bytes()));
  if (!file) return kDefaultQuitTitle;
  const auto quit = std::ranges::find(file->items, kQuitKey, &Menu::Item::key);
  return quit != file->items.end() ? quit->text : kDefaultQuitTitle;
}

}  // namespace

namespace host {

int MenuRevision() { return gRevision; }

bool HasQuitCommand() {
  return !gMenuBar.empty() && GestaltHas(gestaltMenuMgrAttr, gestaltMenuMgrAquaLayoutMask);
}

void FillMenuBar(QMenuBar& bar) {
  // Removes the menus of the last filling, which would otherwise stay in the bar beside the new
  // ones.
  qDeleteAll(bar.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
  for (MenuRef menu : gMenuBar) {
    const bool takesQuit = menu == gMenuBar.front() && HasQuitCommand();
    if (menu->items.empty() && !takesQuit) continue;
    QMenu& widget = *bar.addMenu(ToQtLabel(menu->title));
    widget.setEnabled(menu->enabled);
    uint32_t message = uint32_t{uint16_t(menu->id)} << kMenuIDShift;
    for (const Menu::Item& item : menu->items) {
      // Separators count too, so the number matches the place in `items`: in menu 129 the third
      // item sends 0x00810003. The front window is looked up when the command is chosen, not when
      // the bar is filled.
      AddCommand(widget, item, [message = ++message] {
        PostInput({.what = mouseDown, .message = message, .window = FrontWindow()});
      });
    }
    // This command is not in `items`: it has no number, and posts a quit request instead of a
    // mouse-down event.
    if (takesQuit) {
      widget.addSeparator();
      AddCommand(widget, {.text = QuitTitle(), .key = kQuitKey}, PostQuitRequest);
    }
  }
}

}  // namespace host

MenuRef GetMenu(ResID id) {
  std::optional<Menu> menu = ReadMenu(GetResource("MENU"_os, id).value_or(Bytes()));
  return menu ? &AllMenus().emplace_back(std::move(*menu)) : nullptr;
}

void DisposeMenu(MenuRef menu) {
  AllMenus().remove_if([&](const Menu& candidate) { return &candidate == menu; });
}

void InsertMenu(MenuRef menu) {
  if (!menu) return;
  gMenuBar.push_back(menu);
  ++gRevision;
}

void DisableMenu(MenuRef menu) {
  if (!menu) return;
  menu->enabled = false;
  ++gRevision;
}

int CountMenuItems(MenuRef menu) { return menu ? int(menu->items.size()) : 0; }

void InsertMenuItem(MenuRef menu, const DisplayText& text, int afterItem) {
  Insert(menu, {.text = text.unicode()}, afterItem);
}

void InsertMenuSeparator(MenuRef menu, int afterItem) {
  Insert(menu, {.text = u"-", .isSeparator = true}, afterItem);
}

void AppendMenu(MenuRef menu, const DisplayText& text) { InsertMenuItem(menu, text, CountMenuItems(menu)); }
void AppendMenuSeparator(MenuRef menu) { InsertMenuSeparator(menu, CountMenuItems(menu)); }

void DeleteMenuItem(MenuRef menu, int item) {
  if (!ItemOf(menu, item)) return;
  menu->items.erase(menu->items.begin() + (item - 1));
  ++gRevision;
}

void SetMenuItemText(MenuRef menu, int item, const DisplayText& text) {
  Menu::Item* found = ItemOf(menu, item);
  if (!found) return;
  found->text = text.unicode();
  // A separator that is given a text becomes a command.
  found->isSeparator = false;
  ++gRevision;
}

MenuChoice MenuSelect(const EventRecord& event) {
  return {ResID(event.message >> kMenuIDShift), uint16_t(event.message)};
}

MenuChoice MenuKey(const EventRecord& event) {
  for (MenuRef menu : gMenuBar) {
    for (int number = 1; menu->enabled && number <= CountMenuItems(menu); ++number) {
      const Menu::Item& item = *ItemOf(menu, number);
      // Stored keys are upper case, so q finds Q. Without the test for 0, a character of 0 would
      // match an item that has no key.
      if (item.enabled && item.key != 0 && item.key == std::toupper(event.character())) {
        return {menu->id, number};
      }
    }
  }
  return {};
}
