// GIF images, versions 87a and 89a, from which the package list takes its small pictures.
#pragma once

#include <optional>

#include "platform/ui/image.h"
#include "platform/ui/ui_types.h"

constexpr int kNoTransparency = -1;

using GifColorTable = std::vector<RGBColor>;

// One frame, composed to the size of the whole image. Both buffers have a byte for each pixel, in rows of
// `GifImage::rowBytes`.
struct GifFrame {
  Ticks delay = 0;
  GifColorTable localColorTable;  // empty: the image's
  Bytes pixels;
  Bytes mask;  // 1 where the pixel is transparent; empty when the image has no transparent index
};

struct GifImage {
  int rowBytes() const;

  int version = 0;  // 87 or 89
  int width = 0;
  int height = 0;
  uint8_t backgroundIndex = 0;
  int transparentIndex = kNoTransparency;  // the first frame's, which holds for all
  uint16_t loopCount = 1;
  GifColorTable globalColorTable;
  std::vector<GifFrame> frames;  // never empty
};

// Nothing for a stream that breaks the format. One that merely ends early keeps what was decoded.
std::optional<GifImage> DecodeGif(ByteSpan stream);

// From the current resource file alone.
std::optional<GifImage> ReadGifImageFromResource(OSType type, ResID id);

// The first frame, ready to draw. What its mask marks is transparent, and a colour that no table has is
// black.
Image FirstFrame(const GifImage& image);
