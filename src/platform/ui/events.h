// The event queue, the mouse, the keyboard and the cursor.
#pragma once

#include <array>

#include "platform/ui/ui_types.h"

// Releases of keys and buttons are never events: the tracking calls and the key map know of them.
enum EventKind : uint8_t {
  nullEvent = 0,
  mouseDown = 1,
  keyDown = 3,
  autoKey = 5,
  updateEvt = 6,
  osEvt = 15,  // the user came back from another program
  kHighLevelEvent = 23,
};

using EventMask = uint16_t;
constexpr EventMask mDownMask = 0x0002;
constexpr EventMask mUpMask = 0x0004;
constexpr EventMask keyDownMask = 0x0008;
constexpr EventMask keyUpMask = 0x0010;
constexpr EventMask autoKeyMask = 0x0020;
constexpr EventMask updateMask = 0x0040;
constexpr EventMask activMask = 0x0100;
constexpr EventMask highLevelEventMask = 0x0400;
constexpr EventMask everyEvent = 0xFFFF;
constexpr EventMask kMouseAndKeyMask = mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask;
constexpr EventMask kAllButHighLevelMask = everyEvent ^ highLevelEventMask;

using EventModifiers = uint16_t;
constexpr EventModifiers cmdKey = 0x0100;  // the host's Control
constexpr EventModifiers shiftKey = 0x0200;
constexpr EventModifiers optionKey = 0x0800;  // the host's Alt

constexpr uint8_t kHomeCharCode = 0x01;
constexpr uint8_t kEnterCharCode = 0x03;
constexpr uint8_t kEndCharCode = 0x04;
constexpr uint8_t kBackspaceCharCode = 0x08;
constexpr uint8_t kTabCharCode = 0x09;
constexpr uint8_t kPageUpCharCode = 0x0B;
constexpr uint8_t kPageDownCharCode = 0x0C;
constexpr uint8_t kReturnCharCode = 0x0D;
constexpr uint8_t kEscapeCharCode = 0x1B;
constexpr uint8_t kLeftArrowCharCode = 0x1C;
constexpr uint8_t kRightArrowCharCode = 0x1D;
constexpr uint8_t kUpArrowCharCode = 0x1E;
constexpr uint8_t kDownArrowCharCode = 0x1F;
constexpr uint8_t kDeleteCharCode = 0x7F;

constexpr uint32_t kResumeMessage = 0x01000001;

struct EventRecord {
  EventKind what = nullEvent;
  // A key's character in Mac Roman ("?" when that lacks it), which a filter may replace before the key is
  // typed; a high-level event's class; kResumeMessage; for a click in the menu bar, what was chosen.
  uint32_t message = 0;
  Ticks when = 0;
  Point where;  // the mouse, in global coordinates
  EventModifiers modifiers = 0;
  WindowRef window = nullptr;  // the one clicked, typed into or to be updated
  OSType eventID = 0;          // of a high-level event
  uint32_t token = 0;          // by which the layer finds the rest of the event

  uint8_t character() const { return message & 0xFF; }
  bool IsKey() const { return what == keyDown || what == autoKey; }
  bool IsReturnOrEnter() const {
    return IsKey() && (character() == kReturnCharCode || character() == kEnterCharCode);
  }
  bool IsCancelKey() const {
    return IsKey() && (character() == kEscapeCharCode || (character() == '.' && HasCommandKey()));
  }
  bool HasCommandKey() const { return modifiers & cmdKey; }
};

// Takes the next event of those kinds, waiting up to `sleep` for one; false, and a null event, when there is
// none. The handlers of sheets, choosers and the mouse wheel run in here.
bool WaitNextEvent(EventMask mask, EventRecord& event, Ticks sleep);
inline bool GetNextEvent(EventMask mask, EventRecord& event) { return WaitNextEvent(mask, event, 0); }
void FlushEvents(EventMask mask);

// What the key that was taken last would type, also where Mac Roman lacks it.
CFString GetKeyText(const EventRecord& key);

// Whether the mouse button is down, or a click waits in the queue. Cheap enough for an inner loop.
bool Button();
// Whether the click that was taken last goes on. It shows what was drawn and naps, so a loop may spin on it.
bool StillDown();
// In the current port. While a click is tracked it follows that click, and stays where the click ended.
Point GetMouse();

// Bit (code % 8) of byte (code / 8) is set while that key is held.
using KeyMap = std::array<uint8_t, 16>;
constexpr int kVK_ANSI_Q = 0x0C;
constexpr int kVK_Option = 0x3A;
constexpr int kVK_Control = 0x3B;
KeyMap GetKeys();

void InitCursor();  // the arrow; text fields show the I-beam by themselves
void SetWatchCursor();
void SysBeep();

// The clipboard's text in the application's encoding, with carriage returns; empty when it holds none.
std::string GetScrapText();
