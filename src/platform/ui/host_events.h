// How the rest of the layer feeds the event queue. Nothing here starts Qt.
#pragma once

#include <functional>

#include "platform/ui/events.h"

namespace host {

// `deliver` is called each time that the engine looks at the queue, and some thirty times a second while it
// waits, so it must be cheap. It may throw. A source stays for good.
void AddEventSource(std::function<void()> deliver);
// Forgets every source, as a new process would. For a test whose machine goes with the volumes that the
// sources of its installer watch.
void ForgetEventSources();

// The engine gets an event with the class in `message`, and `eventID` and `token` as given.
void PostHighLevelEvent(OSType eventClass, OSType eventID, uint32_t token);
// Takes the first queued high-level event of that class and ID out of turn.
bool TakeHighLevelEvent(OSType eventClass, OSType eventID, EventRecord& event);

// Has `WaitNextEvent` make the call, which may therefore run the engine's code.
void PostCall(std::function<void()> call);

// Called from `WaitNextEvent` when the user closes a document window or chooses the layer's Quit command.
void SetQuitRequestHandler(std::function<void()> handler);

// Whether the host has a screen on which somebody can answer.
bool HasDisplay();

// Raises the front window and asks for the keyboard.
void BringToFront();

// Keeps the windows alive during a long wait. Input is only queued, and none of the engine's code runs.
void ServeWindows();

}  // namespace host
