// The event queue as the windows see it.
#pragma once

#include <QString>
#include <memory>

#include "platform/ui/events.h"

namespace host {

// One press of the mouse button, which goes on changing after its event has been queued.
struct Click {
  Point mouse;  // global: where it is, or where it was released
  bool isDown = true;
  bool isDouble = false;
};

// What an event record has no room for.
struct InputDetail {
  std::shared_ptr<Click> click;
  int key = 0;  // Qt's
  QString text;
  uint8_t character = 0;  // as it was queued
};

// A key goes to the window that is in front when the engine takes it.
void PostInput(EventRecord event, InputDetail detail = {});
void PostQuitRequest();
void DropClicksIn(WindowRef window);

// Of the click or key that was taken last; empty for any other event.
InputDetail DetailOf(const EventRecord& event);

// `WaitNextEvent` for a modal dialog: the updates of other windows stay due, and no handler takes its events.
bool WaitModalEvent(DialogRef dialog, EventRecord& event);

// Shows the windows, and waits a moment or until input comes.
void Nap();

}  // namespace host
