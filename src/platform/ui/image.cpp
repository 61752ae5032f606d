/*
 * Converts between `Image` and Qt's `QImage`, and builds pictures from raw pixels. The factories
 * check the data's length, wrap it in a temporary view and store a copy, so the caller's buffer
 * may go afterwards.
 */
#include "platform/ui/image.h"

#include "platform/ui/host_qt.h"

namespace host {

Image ToImage(QImage image) {
  return image.isNull() ? Image() : Image(std::make_shared<const Pixels>(Pixels{std::move(image)}));
}

QImage ToQImage(const Image& image) { return image ? image.pixels()->image : QImage(); }

}  // namespace host

Image Image::FromPixels(int width, int height, std::span<const uint32_t> argb) {
  // Dividing the length, instead of multiplying width by height, cannot overflow; the width is
  // known to be positive by then.
  if (width <= 0 || height <= 0 || argb.size() / width < size_t(height)) return {};
  const QImage view(reinterpret_cast<const uchar*>(argb.data()), width, height, QImage::Format_ARGB32);
  return host::ToImage(view.copy());
}

Image Image::FromBitmap(int width, int height, ByteSpan bits) {
  // Rounded up to whole bytes: 9 pixels take 2.
  const int rowBytes = (width + 7) / 8;
  if (width <= 0 || height <= 0 || bits.size() / rowBytes < size_t(height)) return {};
  QImage view(bits.data(), width, height, rowBytes, QImage::Format_Mono);
  view.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 0, 0)});
  return host::ToImage(view.convertToFormat(QImage::Format_ARGB32));
}

Rect Image::bounds() const {
  if (!pixels_) return {};
  // 64 pixels at a device pixel ratio of 2 count as 32.
  const QSize size = pixels_->image.deviceIndependentSize().toSize();
  return {0, 0, size.height(), size.width()};
}
