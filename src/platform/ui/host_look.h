// The colours, font and style of the controls. They are the same on every desktop, because the dialogs'
// layouts and pictures are made for them.
#pragma once

#include <QColor>

namespace host {

constexpr QColor kAccentColor(0x2A, 0x6F, 0xD6);
constexpr QColor kOutlineColor(0xB4, 0xB8, 0xBF);

void ApplyLook();

}  // namespace host
