// Takes the mouse and the keyboard from Qt before any widget sees them, and queues them for the engine.
#pragma once

#include <Qt>
#include <chrono>

#include "platform/ui/events.h"

class QWidget;

namespace host {

void CaptureInput();

// Lets Qt paint and deliver input. With a limit, it first waits that long for something to happen.
void ProcessQtEvents(std::chrono::milliseconds limit = {});

Point MousePosition();  // global
bool IsMouseButtonDown();
EventModifiers CurrentModifiers();

Qt::KeyboardModifiers ToQtModifiers(EventModifiers held);
int QtKeyFor(uint8_t character);  // Key_unknown but for the k…CharCode keys

// Both hand a queued event to a widget after all.
void ReplayKey(QWidget& widget, const EventRecord& event);
void ReplayPress(QWidget& widget, const EventRecord& event);

}  // namespace host
