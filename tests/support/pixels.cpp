#include "support/pixels.h"

#include "platform/ui/host_qt.h"

uint32_t PixelAt(const Image& image, Point point) {
  if (!image.bounds().Contains(point)) return 0;
  const QImage pixels = host::ToQImage(image);
  // A picture made for a dense screen has more pixels than its natural size.
  return pixels.pixelColor(host::ToQPoint(point) * pixels.devicePixelRatio()).rgba();
}
