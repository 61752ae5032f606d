// The widgets that show controls.
#pragma once

#include <QString>

#include "platform/ui/events.h"

namespace host {

constexpr int kFieldFrameWidth = 3;  // outside an edit-text item's rectangle

// Makes the control's widget, or brings it up to date.
void UpdateWidget(Control& control);

// Opens the popup's menu and waits for it to close. The result is the item chosen, or 0.
int TrackPopup(Control& popup, const EventRecord& event);

// Qt takes an ampersand for the mark of a shortcut.
QString ToQtLabel(CFStringView text);

}  // namespace host
