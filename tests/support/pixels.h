// What a test sees of a picture that the installer drew.
#pragma once

#include "platform/ui/image.h"

// 0xAARRGGBB at a point of the picture's natural size; 0 outside it.
uint32_t PixelAt(const Image& image, Point point);
