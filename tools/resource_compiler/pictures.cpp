/*
 * Encodes image files as resource data with the help of Qt. Both encoders flatten the image onto
 * white, check its size, then write it row by row. The picture encoder puts a fixed sequence of
 * opcodes around one pixel map, whose rows are split into colour planes and run-length packed; the
 * icon encoder reduces each pixel to one bit.
 */
#include "pictures.h"

#include <QImage>
#include <QPainter>

#include "platform/core/byte_stream.h"
#include "platform/core/geometry.h"
#include "platform/media/pict_format.h"

namespace {

constexpr uint32_t k72Dpi = 72 << 16;
constexpr int kSmallIconSide = 16;

QImage LoadOnWhite(const std::filesystem::path& file) {
  const QImage loaded(QString::fromStdString(file.string()));
  // A null image has width 0, which both encoders refuse by their width check.
  if (loaded.isNull()) return {};
  QImage image(loaded.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter(&image).drawImage(0, 0, loaded);
  return image;
}

// A count byte n below 128 is followed by n + 1 literal bytes; one above it by a byte to repeat 257 - n
// times.
Bytes PackBits(ByteSpan data) {
  constexpr size_t kLongestRun = 128;
  constexpr size_t kShortestRepeat = 3;
  const auto repeats = [&](size_t at) {
    size_t count = 1;
    while (count < kLongestRun && at + count < data.size() && data[at + count] == data[at]) ++count;
    return count;
  };

  ByteWriter packed;
  // Pairs inside a literal stretch stay there, as a repeat costs two bytes itself. AABCCC gives 2
  // A A B, then 254 C: the stretch stops where three equal bytes begin.
  for (size_t at = 0, count = 0; at < data.size(); at += count) {
    count = repeats(at);
    if (count >= kShortestRepeat) {
      packed.U8(257 - count).U8(data[at]);
      continue;
    }
    while (count < kLongestRun && at + count < data.size() && repeats(at + count) < kShortestRepeat) ++count;
    packed.U8(count - 1).Append(data.subspan(at, count));
  }
  return packed.bytes();
}

// All the reds of a row, then its greens, then its blues.
Bytes ComponentsOfRow(const QImage& image, int y) {
  Bytes row;
  for (const int shift : {16, 8, 0}) {
    // The narrowing to a byte drops the higher bits: pixels 0xFF112233 and 0xFF445566 give 11 44,
    // 22 55, 33 66.
    for (int x = 0; x < image.width(); ++x) row.push_back(image.pixel(x, y) >> shift);
  }
  return row;
}

void WriteDirectBits(ByteWriter& out, const QImage& image, const BeRect& bounds) {
  constexpr uint32_t kNoBaseAddress = 0xFF;
  // Counts four bytes a pixel though only three are stored. It also decides below whether a packed
  // row's length takes one byte or two.
  const int rowBytes = image.width() * 4;

  out.U16(pict::kDirectBitsRect).U32(kNoBaseAddress).U16(pict::kIsPixMap | rowBytes).Write(bounds);
  // 32 bits a pixel, in 3 components of 8
  out.Write(pict::PixMapFields{.packType = pict::kByComponent,
                               .hRes = k72Dpi,
                               .vRes = k72Dpi,
                               .pixelType = pict::kDirectPixelType,
                               .pixelSize = 32,
                               .cmpCount = 3,
                               .cmpSize = 8});
  out.Write(bounds).Write(bounds).U16(0);  // from, to and mode
  for (int y = 0; y < image.height(); ++y) {
    const Bytes packed = PackBits(ComponentsOfRow(image, y));
    (rowBytes > pict::kLongestRowWithByteCount ? out.U16(packed.size()) : out.U8(packed.size()))
        .Append(packed);
  }
  // Packed rows can end at an odd offset, and the next opcode has to start at an even one.
  out.AlignToWord();
}

}  // namespace

std::optional<Bytes> EncodePicture(const std::filesystem::path& file) {
  // The size word itself and the 8 bytes of the rectangle.
  constexpr uint16_t kRectangularRegionSize = 10;
  // Narrower rows would have to be stored unpacked, and wider ones do not fit the row length's 14 bits.
  constexpr int kNarrowest = 2, kWidest = 4095;

  const QImage image = LoadOnWhite(file);
  if (image.width() < kNarrowest || image.width() > kWidest) return std::nullopt;
  const BeRect bounds = Rect{0, 0, image.height(), image.width()};

  ByteWriter out;
  out.U16(0).Write(bounds).U32(pict::kVersion2);
  out.U16(pict::kHeader).U16(pict::kExtendedHeader).U16(0).U32(k72Dpi).U32(k72Dpi).Write(bounds).U32(0);
  out.U16(pict::kClip).U16(kRectangularRegionSize).Write(bounds);
  WriteDirectBits(out, image, bounds);
  return out.U16(pict::kEndOfPicture).bytes();
}

std::optional<Bytes> EncodeSmallIcons(const std::filesystem::path& file) {
  constexpr int kMidGray = 128;
  const QImage image = LoadOnWhite(file);
  if (image.width() != kSmallIconSide || image.height() % kSmallIconSide != 0) return std::nullopt;

  ByteWriter out;
  for (int y = 0; y < image.height(); ++y) {
    uint16_t row = 0;
    // The leftmost pixel ends up in the highest bit: if it alone is dark, the row is 0x8000. Gray
    // 127 sets a bit, 128 does not.
    for (int x = 0; x < kSmallIconSide; ++x) row = row << 1 | (qGray(image.pixel(x, y)) < kMidGray);
    out.U16(row);
  }
  return out.bytes();
}
