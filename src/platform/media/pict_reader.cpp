/*
 * Turns the bytes of a picture into a canvas of ARGB pixels by walking its opcodes in order.
 * Opcodes that carry a bitmap are decoded in steps: the header fixes the row layout, the rows are
 * unpacked, and each canvas pixel then looks up its source pixel. Other opcodes are measured from
 * a table and skipped, so a wrong length there would throw off everything after it. The reader's
 * position, the coordinate space, the canvas and a running total of work are shared by all steps,
 * and a failure in any of them discards the whole picture.
 */
#include "platform/media/pict_reader.h"

#include "platform/core/byte_stream.h"
#include "platform/core/geometry.h"
#include "platform/media/pict_format.h"

namespace host {
namespace {

// A few bytes can claim any size, so the canvas, and all that is unpacked and painted, are held to these.
constexpr int64_t kMaxCanvasPixels = 16 << 20;
// A total for the whole picture, not a limit for each bitmap: `Spend` adds up both unpacking and
// painting.
constexpr int64_t kMaxPixelsOfWork = 4 * kMaxCanvasPixels;

constexpr uint32_t kOpaque = 0xFF000000;
// What follows the fixed bytes of an opcode.
enum class Tail { kNone, kText, kCounted, kLongCounted, kSelfSized, kUnreadable };

// `last` is inclusive, and the first opcode of a range is implied by the entry before it, so the
// table must stay sorted. {0x05, 2} after {0x02, 8} covers 0x03 to 0x05.
struct OpcodeRange {
  uint16_t last;
  uint8_t fixedBytes;
  Tail tail = Tail::kNone;
};

// The operands of every opcode below 0x100, in ranges that each begin where the one before ends.
constexpr OpcodeRange kOperands[] = {
    {0x00, 0},
    {0x01, 0, Tail::kSelfSized},
    {0x02, 8},
    {0x05, 2},
    {0x07, 4},
    {0x08, 2},
    {0x0A, 8},
    {0x0C, 4},
    {0x0D, 2},
    {0x0F, 4},
    {0x10, 8},
    {0x11, 2},
    {0x14, 0, Tail::kUnreadable},
    {0x16, 2},
    {0x19, 0},
    {0x1B, 6},
    {0x1C, 0},
    {0x1D, 6},
    {0x1E, 0},
    {0x1F, 6},
    {0x20, 8},
    {0x21, 4},
    {0x22, 6},
    {0x23, 2},
    {0x27, 0, Tail::kCounted},
    {0x28, 4, Tail::kText},
    {0x2A, 1, Tail::kText},
    {0x2B, 2, Tail::kText},
    {0x2F, 0, Tail::kCounted},
    {0x37, 8},
    {0x3F, 0},
    {0x47, 8},
    {0x4F, 0},
    {0x57, 8},
    {0x5F, 0},
    {0x67, 12},
    {0x6F, 4},
    {0x77, 0, Tail::kSelfSized},
    {0x7F, 0},
    {0x87, 0, Tail::kSelfSized},
    {0x8F, 0},
    {0x9F, 0, Tail::kCounted},
    {0xA0, 2},
    {0xA1, 2, Tail::kCounted},
    {0xAF, 0, Tail::kCounted},
    {0xCF, 0},
    {0xFF, 0, Tail::kLongCounted},
};

// Above the table the opcode itself tells the length: 0x0C00 gives 2 * 0x0C = 24 bytes, and the
// largest, 0x7FFF, gives 254, which still fits `fixedBytes`. The search always finds an entry
// because the table ends at 0xFF.
OpcodeRange OperandsOf(uint16_t opcode) {
  if (opcode >= 0x8100) return {opcode, 0, Tail::kLongCounted};
  if (opcode >= 0x8000) return {opcode, 0};
  if (opcode >= 0x0100) return {opcode, uint8_t(2 * (opcode >> 8))};
  return *std::find_if(std::begin(kOperands), std::end(kOperands),
                       [=](const OpcodeRange& range) { return opcode <= range.last; });
}

// A region or a polygon, whose size counts itself.
void SkipSelfSized(ByteReader& in) { in.Skip(std::max<int>(in.U16(), 2) - 2); }

// False only for operands whose length cannot be told. Running out of data is not reported here;
// the caller checks `ok()` afterwards.
bool SkipOperands(ByteReader& in, uint16_t opcode) {
  const OpcodeRange operands = OperandsOf(opcode);
  in.Skip(operands.fixedBytes);
  switch (operands.tail) {
    case Tail::kNone: break;
    case Tail::kText: in.String(); break;
    case Tail::kCounted: in.Skip(in.U16()); break;
    case Tail::kLongCounted: in.Skip(in.U32()); break;
    case Tail::kSelfSized: SkipSelfSized(in); break;
    case Tail::kUnreadable: return false;
  }
  return true;
}

enum class RowLayout {
  kIndexed,
  kRGB555,
  kInterleaved,  // pixel after pixel; red, green and blue are the last three components
  kPlanar,       // component after component, likewise
};

// The defaults describe a plain bitmap: one bit per pixel, 0 for white and 1 for black.
// `components` stays 0 for indexed and 16-bit pixels, whose size is given by `depth` alone.
struct Bitmap {
  Rect bounds;
  int rowBytes = 0;
  RowLayout layout = RowLayout::kIndexed;
  bool packed = false;
  int depth = 1;
  int components = 0;
  std::vector<uint32_t> palette = {0xFFFFFFFF, kOpaque};

  // As it is stored, but for its packing.
  size_t RowLength() const {
    // Planar rows and rows without a pad byte are measured by their width, because the stored row
    // length may count a fourth byte per pixel that is not there.
    return layout == RowLayout::kPlanar || components == 3 ? bounds.width() * components : rowBytes;
  }
};

std::vector<uint32_t> ReadColorTable(ByteReader& in) {
  constexpr uint16_t kInIndexOrder = 0x8000;
  // With 256 entries, any index of up to 8 bits finds a color, even when the table in the data is
  // shorter.
  std::vector<uint32_t> palette(256, kOpaque);
  in.Skip(4);  // the seed
  const bool inOrder = in.U16() & kInIndexOrder;
  const int last = in.U16();
  // `last` is the highest index, so a table holds `last` + 1 entries. The `ok()` test stops a
  // large count on short data.
  for (int i = 0; i <= last && in.ok(); ++i) {
    const uint16_t value = in.U16();
    uint32_t color = 0xFF;
    // Keeps the high byte of each 16-bit component, while the initial 0xFF moves up to become
    // alpha: FFFF, 8000, 0000 gives 0xFFFF8000.
    for (int component = 0; component < 3; ++component) color = color << 8 | in.U16() >> 8;
    palette[(inOrder ? i : value) % palette.size()] = color;
  }
  return palette;
}

// Settles how direct pixels lie in a row once unpacked. Only depths 16 and 32 are accepted, the
// latter with 3 or 4 components.
bool SetDirectLayout(Bitmap& bitmap, const pict::PixMapFields& fields) {
  if (fields.packType == pict::kUnpacked) bitmap.packed = false;
  if (bitmap.depth == 16) {
    bitmap.layout = RowLayout::kRGB555;
    return true;
  }
  const bool padless = bitmap.packed && fields.packType == pict::kWithoutPadByte;
  // Dropping the pad byte is the only packing here, so the rows are then read as plain bytes,
  // three to a pixel.
  if (padless) bitmap.packed = false;
  bitmap.layout = bitmap.packed ? RowLayout::kPlanar : RowLayout::kInterleaved;
  bitmap.components = bitmap.packed ? fields.cmpCount.value() : padless ? 3 : 4;
  return bitmap.depth == 32 && (bitmap.components == 3 || bitmap.components == 4);
}

std::optional<Bitmap> ReadBitmapHeader(ByteReader& in, uint16_t opcode) {
  constexpr uint16_t kRowBytesMask = 0x7FFF;
  constexpr int kShortestPackedRow = 8;

  const bool direct = opcode >= pict::kDirectBitsRect;
  if (direct) in.Skip(4);  // the base address
  const uint16_t rowWord = in.U16();
  Bitmap bitmap = {.bounds = in.Read<BeRect>(), .rowBytes = rowWord & kRowBytesMask};
  // Rows shorter than 8 bytes are stored unpacked even under the packing opcodes, and have no
  // count before them.
  bitmap.packed = opcode >= pict::kPackBitsRect && bitmap.rowBytes >= kShortestPackedRow;

  if (direct || rowWord & pict::kIsPixMap) {
    const auto fields = in.Read<pict::PixMapFields>();
    bitmap.depth = fields.pixelSize;
    // Indexed depths must divide 8, which leaves 1, 2, 4 and 8, so that no pixel straddles two
    // bytes.
    if (direct ? !SetDirectLayout(bitmap, fields) : bitmap.depth == 0 || 8 % bitmap.depth != 0) {
      return std::nullopt;
    }
    if (!direct) bitmap.palette = ReadColorTable(in);
  }
  const int bitsPerPixel = bitmap.components ? 8 * bitmap.components : bitmap.depth;
  // Ensures that `PixelIn` stays inside a row: 10 pixels of 4 bits need 40 bits, so at least 5
  // bytes. Emptiness is tested first, since a negative width would turn into a huge `size_t`.
  if (bitmap.bounds.empty() || size_t(bitmap.bounds.width()) * bitsPerPixel > 8 * bitmap.RowLength()) {
    return std::nullopt;
  }
  return bitmap;
}

// Runs of `unit` bytes, literal or repeated.
Bytes UnpackBits(ByteReader in, size_t unit, size_t length) {
  Bytes row;
  while (!in.AtEnd() && row.size() < length) {
    // A flag of 0 or more announces flag + 1 literal units, a negative one a single unit repeated
    // 1 - flag times. With one-byte units, 02 41 42 43 FE 00 gives 41 42 43 00 00 00. The value
    // -128 stands for nothing and is passed over.
    const int flag = int8_t(in.U8());
    if (flag == INT8_MIN) continue;
    const ByteSpan run = in.Take(flag < 0 ? unit : unit * (flag + 1));
    for (int times = flag < 0 ? 1 - flag : 1; times > 0; --times) {
      row.insert(row.end(), run.begin(), run.end());
    }
  }
  // A last run may overshoot and a short row may end early, so the row is cut or filled with zeros
  // to the length that `PixelIn` relies on.
  row.resize(length);
  return row;
}

// The packed bytes are taken from `in` as a block, so the next row starts in the right place
// however this one unpacks.
Bytes ReadRow(ByteReader& in, const Bitmap& bitmap) {
  if (!bitmap.packed) return ToBytes(in.Take(bitmap.RowLength()));
  const size_t count = bitmap.rowBytes > pict::kLongestRowWithByteCount ? in.U16() : in.U8();
  return UnpackBits(ByteReader(in.Take(count)), bitmap.layout == RowLayout::kRGB555 ? 2 : 1,
                    bitmap.RowLength());
}

uint32_t PixelIn(const Bytes& row, size_t x, const Bitmap& bitmap) {
  const auto rgb = [&](size_t red, size_t step) {
    return kOpaque | row[red] << 16 | row[red + step] << 8 | row[red + 2 * step];
  };
  const size_t width = bitmap.bounds.width();
  switch (bitmap.layout) {
    // Skips a leading fourth component: pixel 0 starts at byte 1 with four components and at byte
    // 0 with three. The planar case skips a whole plane likewise.
    case RowLayout::kInterleaved: return rgb((x + 1) * bitmap.components - 3, 1);
    case RowLayout::kPlanar: return rgb((bitmap.components - 3) * width + x, width);
    case RowLayout::kRGB555: {
      const int word = row[2 * x] << 8 | row[2 * x + 1];
      // Stretches 0 to 31 over 0 to 255, so that 31 becomes 255 and 16 becomes 131.
      const auto widen = [=](int shift) { return (word >> shift & 31) * 255 / 31; };
      return kOpaque | widen(10) << 16 | widen(5) << 8 | widen(0);
    }
    case RowLayout::kIndexed: break;
  }
  const size_t bit = x * bitmap.depth;
  // The leftmost pixel is in the highest bits. At depth 2, pixel 5 starts at bit 10: byte 1,
  // shifted right by 8 - 2 - 2 = 4.
  return bitmap.palette[row[bit / 8] >> (8 - bitmap.depth - bit % 8) & ((1 << bitmap.depth) - 1)];
}

int64_t Area(const Rect& rect) { return rect.empty() ? 0 : int64_t{rect.width()} * rect.height(); }

// The place in `to` that corresponds to a place in `from`.
Point MapPoint(Point point, const Rect& from, const Rect& to) {
  const auto scale = [](int64_t offset, int fromSize, int toSize) {
    // `from` must not be empty, or this divides by zero. `space_` is checked when it is set, and
    // `Paint` only gets here for pixels inside its target. The clamp keeps the result within an
    // `int` when a tiny rectangle is scaled up greatly.
    return int(std::clamp<int64_t>(offset * toSize / fromSize, -(1 << 24), 1 << 24));
  };
  return {to.top + scale(point.v - from.top, from.height(), to.height()),
          to.left + scale(point.h - from.left, from.width(), to.width())};
}

class Reader {
 public:
  explicit Reader(ByteSpan picture) : in_(picture) {}

  std::optional<PictCanvas> Read() {
    in_.Skip(2);  // the size, which is too small a field to be true
    space_ = in_.Read<BeRect>();
    if (in_.U32() != pict::kVersion2 || space_.empty() || Area(space_) > kMaxCanvasPixels)
      return std::nullopt;
    // The size is settled by the frame and stays so, even if a header later replaces `space_`.
    // Zero pixels are transparent.
    canvas_ = {space_.width(), space_.height(), std::vector<uint32_t>(Area(space_))};

    for (uint16_t opcode = in_.U16(); opcode != pict::kEndOfPicture; opcode = in_.U16()) {
      if (!Perform(opcode) || !in_.ok()) return std::nullopt;
      // Opcodes begin on even offsets, so operands of odd length are followed by a filler byte.
      in_.AlignToWord();
    }
    return std::move(canvas_);
  }

 private:
  bool Perform(uint16_t opcode) {
    switch (opcode) {
      case pict::kHeader: return ReadHeader();
      case pict::kBitsRect:
      case pict::kBitsRgn:
      case pict::kPackBitsRect:
      case pict::kPackBitsRgn:
      case pict::kDirectBitsRect:
      case pict::kDirectBitsRgn: return ReadBitmap(opcode);
      default: return SkipOperands(in_, opcode);
    }
  }

  bool ReadHeader() {
    const int16_t version = in_.I16();
    in_.Skip(10);  // the resolution
    const Rect source = in_.Read<BeRect>();
    in_.Skip(4);
    // Only the coordinates change: with a frame 100 wide and a source 200 wide, both starting at
    // 0, an x of 50 lands at 25 on the canvas.
    if (version == pict::kExtendedHeader && !source.empty()) space_ = source;
    return true;
  }

  bool ReadBitmap(uint16_t opcode) {
    const std::optional<Bitmap> bitmap = ReadBitmapHeader(in_, opcode);
    if (!bitmap) return false;
    const Rect source = in_.Read<BeRect>();
    const Rect destination = in_.Read<BeRect>();
    in_.Skip(2);  // the transfer mode
    if (opcode == pict::kBitsRgn || opcode == pict::kPackBitsRgn || opcode == pict::kDirectBitsRgn)
      SkipSelfSized(in_);

    const Rect& bounds = bitmap->bounds;
    // Charged before any row is stored. The second measure covers narrow bitmaps with long rows:
    // one pixel by 1000 rows of 32767 bytes counts as 8191750, not 1000.
    if (!Spend(std::max<int64_t>(Area(bounds), bitmap->RowLength() * bounds.height() / 4))) return false;
    std::vector<Bytes> rows;
    for (int y = 0; y < bounds.height() && in_.ok(); ++y) rows.push_back(ReadRow(in_, *bitmap));
    // Painting needs one entry in `rows` for each line of the bounds, which holds only if the
    // reader is still good here.
    return in_.ok() && Paint(*bitmap, rows, source, OnCanvas(destination));
  }

  Rect OnCanvas(const Rect& rect) const {
    const Rect canvas = {0, 0, canvas_.height, canvas_.width};
    const Point first = MapPoint(rect.topLeft(), space_, canvas);
    const Point last = MapPoint({rect.bottom, rect.right}, space_, canvas);
    return {first.v, first.h, last.v, last.h};
  }

  // Works backwards from each visible canvas pixel to the source pixel that covers it, so
  // enlarging leaves no holes: with 2 pixels spread over 4, x = 0 to 3 read 0, 0, 1, 1.
  bool Paint(const Bitmap& bitmap, const std::vector<Bytes>& rows, const Rect& source, const Rect& target) {
    const Rect visible = {std::max(target.top, 0), std::max(target.left, 0),
                          std::min(target.bottom, canvas_.height), std::min(target.right, canvas_.width)};
    if (!Spend(Area(visible))) return false;
    for (int y = visible.top; y < visible.bottom; ++y) {
      for (int x = visible.left; x < visible.right; ++x) {
        const Point from = MapPoint({y, x}, target, source);
        // The source rectangle may reach beyond the bitmap. Such pixels keep what the canvas had,
        // and the indexes below stay in range.
        if (!bitmap.bounds.Contains(from)) continue;
        canvas_.argb[size_t(y) * canvas_.width + x] =
            PixelIn(rows[from.v - bitmap.bounds.top], from.h - bitmap.bounds.left, bitmap);
      }
    }
    return true;
  }

  bool Spend(int64_t pixels) { return (work_ += pixels) <= kMaxPixelsOfWork; }

  ByteReader in_;
  Rect space_;  // what the frame is in the coordinates of the opcodes
  PictCanvas canvas_;
  int64_t work_ = 0;
};

}  // namespace

std::optional<PictCanvas> ReadPict(ByteSpan picture) { return Reader(picture).Read(); }

}  // namespace host
