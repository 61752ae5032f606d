// Windows and sheets. Local coordinates start at the top left of a window's content.
#pragma once

#include <functional>

#include "platform/ui/events.h"
#include "platform/ui/image.h"

WindowRef FrontWindow();  // the frontmost visible one, which may be a sheet

// A window that becomes visible gets an update event.
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
bool IsWindowVisible(WindowRef window);
void SelectWindow(WindowRef window);

// Any dialog can be a sheet, on a window or on another sheet. The parent takes no input meanwhile.
void ShowSheetWindow(WindowRef sheet, WindowRef parent);
inline void HideSheetWindow(WindowRef sheet) { HideWindow(sheet); }

void SetWTitle(WindowRef window, const DisplayText& title);

Rect GetWindowPortBounds(WindowRef window);  // local
Rect GetWindowBounds(WindowRef window);      // of the content, global
void MoveWindow(WindowRef window, Point topLeft);
void SizeWindow(WindowRef window, int width, int height);
Point GlobalToLocal(WindowRef window, Point global);

Rect GetMainScreenBounds();
int GetMBarHeight();  // of what the host keeps for itself at the top of the screen

// Where the click of a mouse-down event in `event.window` went. Dragging a window is the host's business.
enum class WindowPart { inDesk, inMenuBar, inContent };
WindowPart FindWindow(const EventRecord& event);

// An update is always of the whole window: `BeginUpdate` erases it, and withdraws the update event.
void InvalWindow(WindowRef window);
bool IsWindowUpdatePending(WindowRef window);
void BeginUpdate(WindowRef window);

// The content as the user sees it, with its controls.
Image CaptureWindow(WindowRef window);

// Called from `WaitNextEvent` with the notches turned, positive away from the user. Without a handler the
// wheel scrolls the list under the mouse.
void InstallMouseWheelHandler(WindowRef window, std::function<void(int delta)> handler);
