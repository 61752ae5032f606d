// The check boxes, disclosure triangles and info buttons of the lists, and how they answer the mouse.
#pragma once

#include <functional>

#include "archive/package.h"
#include "platform/core/geometry.h"

// Decodes them from the application's resource file. One that is missing is never drawn.
void LoadListPictures();

enum class Look { kNormal, kPressed };

// These draw in the current port, with the picture's top left at `where`.
void DrawCheckBox(CheckState state, Look look, Point where);
void DrawSmallCheckBox(CheckState state, Look look, Point where);  // for rows of 16 pixels
void DrawInfoButton(Look look, Point where);
void DrawTriangle(Disclosure state, Point where);

// Follows the click that is going on, and calls `draw` whenever the mouse enters or leaves the area. True
// when it ended inside, which leaves the pressed look on the screen.
bool TrackRect(const Rect& area, const std::function<void(Look)>& draw);

// The same for a triangle, which then turns over.
bool TrackClick(Disclosure state, Point where);
