// The host's windows. Each frames one of ours, with the menu bar above it and its sheets over it.
#pragma once

#include <optional>

#include "platform/ui/ui_types.h"

class QWidget;
class QWindow;

namespace host {

// A window has been shown, hidden, moved, sized, retitled or brought forward.
void NoteLayoutChange();

// Brings the widgets into line with the windows. They are painted when Qt next handles its events.
void Present();
// The same for what lies inside one window, whether or not it shows.
void UpdateContent(Window& window);

// Null while the window has not been presented.
QWidget* FrameOf(WindowRef window);
// Nothing for a popup or one of Qt's own dialogs, and null for a frame whose window has just gone.
std::optional<WindowRef> WindowInFrame(const QWindow* frame);

}  // namespace host
