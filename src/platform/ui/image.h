// A picture in memory.
#pragma once

#include <memory>

#include "platform/core/geometry.h"
#include "platform/core/types.h"

namespace host {
struct Pixels;
}

// A value: it never changes, and copies are cheap. One made by default is no picture, and draws nothing.
class Image {
 public:
  Image() = default;
  explicit Image(std::shared_ptr<const host::Pixels> pixels) : pixels_(std::move(pixels)) {}

  // Row after row of 0xAARRGGBB, with straight alpha.
  static Image FromPixels(int width, int height, std::span<const uint32_t> argb);
  // One bit a pixel, the leftmost in the high bit, in rows of whole bytes: black where set, else clear.
  // Both give no picture when the data is too short.
  static Image FromBitmap(int width, int height, ByteSpan bits);

  explicit operator bool() const { return pixels_ != nullptr; }
  // The natural size, at the origin. A picture made for a dense screen has more pixels than that.
  Rect bounds() const;
  int width() const { return bounds().width(); }
  int height() const { return bounds().height(); }

  const host::Pixels* pixels() const { return pixels_.get(); }

 private:
  std::shared_ptr<const host::Pixels> pixels_;
};
