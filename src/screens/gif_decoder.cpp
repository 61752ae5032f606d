#include "screens/gif_decoder.h"

#include <utility>

#include "platform/core/byte_stream.h"
#include "platform/files/resources.h"
#include "screens/gif_pixels.h"

namespace {

// The sizes come from the stream, so all frames together are held to this many pixels.
constexpr uint64_t kMaxPixels = 16 << 20;

enum Introducer : uint8_t { kPadding = 0x00, kExtension = 0x21, kImageDescriptor = 0x2C, kTrailer = 0x3B };
enum ExtensionLabel : uint8_t { kGraphicControl = 0xF9, kApplication = 0xFF };
enum class Disposal { kUnspecified, kLeave, kRestoreBackground, kRestorePrevious };

constexpr int kLoopCountQualifier = 1;

// The fields of the format's packed bytes.
bool ColormapFlag(uint8_t packed) { return packed & 0x80; }
int ColormapSize(uint8_t packed) { return 2 << (packed & 7); }
bool InterlaceFlag(uint8_t packed) { return packed & 0x40; }
Disposal DisposalMethod(uint8_t packed) { return Disposal(packed >> 2 & 7); }
bool TransparentFlag(uint8_t packed) { return packed & 1; }
int ExtensionQualifier(uint8_t packed) { return packed & 7; }

int GetWORD(ByteReader& in) {
  const int low = in.U8();
  return low | in.U8() << 8;
}

struct GraphicControl {
  int transparentIndex = kNoTransparency;
  Ticks delay = 0;
  Disposal disposal = Disposal::kUnspecified;
};

// A frame as the stream has it.
struct RawFrame {
  Rect bounds;
  GraphicControl control;
  GifColorTable colors;
  Bytes pixels;
};

struct ParsedGif {
  GifImage image;  // without its frames
  std::vector<RawFrame> frames;
};

class Parser {
 public:
  explicit Parser(ByteSpan stream) : in_(stream) {}

  std::optional<ParsedGif> Parse() {
    if (!ReadHeader() || !ReadBlocks() || gif_.frames.empty()) return std::nullopt;
    return std::move(gif_);
  }

 private:
  bool ReadHeader() {
    const std::string_view signature = AsText(in_.Take(6));
    if (signature != "GIF87a" && signature != "GIF89a") return false;
    GifImage& image = gif_.image;
    image.version = signature == "GIF87a" ? 87 : 89;
    image.width = GetWORD(in_);
    image.height = GetWORD(in_);
    const uint8_t packed = in_.U8();
    image.backgroundIndex = in_.U8();
    in_.Skip(1);  // the pixels' aspect ratio
    image.globalColorTable = ReadColorTable(packed);
    return true;
  }

  // The end of the stream, wherever it comes, is as good as the trailer.
  bool ReadBlocks() {
    while (!in_.AtEnd()) {
      switch (in_.U8()) {
        case kPadding: break;
        case kExtension: ReadExtension(); break;
        case kImageDescriptor:
          if (!ReadFrame()) return false;
          break;
        case kTrailer: return true;
        default: return false;
      }
    }
    return true;
  }

  // Empty behind the last one.
  ByteSpan NextSubBlock() { return in_.Take(in_.U8()); }

  GifColorTable ReadColorTable(uint8_t packed) {
    GifColorTable table(ColormapFlag(packed) ? ColormapSize(packed) : 0);
    const auto component = [this] { return uint16_t(in_.U8() << 8); };
    for (RGBColor& color : table) color = {component(), component(), component()};
    return table;
  }

  void ReadExtension() {
    const uint8_t label = in_.U8();
    const ByteSpan first = NextSubBlock();
    if (first.empty()) return;
    if (label == kGraphicControl) ReadGraphicControl(ByteReader(first));

    const bool loops = label == kApplication &&
                       (AsText(first).starts_with("NETSCAPE") || AsText(first).starts_with("ANIMEXTS"));
    for (ByteSpan block = NextSubBlock(); !block.empty(); block = NextSubBlock()) {
      ByteReader fields(block);
      if (loops && ExtensionQualifier(fields.U8()) == kLoopCountQualifier) {
        gif_.image.loopCount = GetWORD(fields);
      }
    }
  }

  void ReadGraphicControl(ByteReader block) {
    const uint8_t packed = block.U8();
    pending_.disposal = DisposalMethod(packed);
    pending_.delay = (GetWORD(block) * 6 + 5) / 10;  // from hundredths of a second
    pending_.transparentIndex = TransparentFlag(packed) ? block.U8() : kNoTransparency;
  }

  bool ReadFrame() {
    const int left = GetWORD(in_);
    const int top = GetWORD(in_);
    const int width = GetWORD(in_);
    const int height = GetWORD(in_);
    const uint8_t packed = in_.U8();
    RawFrame frame = {
        {top, left, top + height, left + width}, std::exchange(pending_, {}), ReadColorTable(packed)};
    const int minimumCodeSize = in_.U8();
    if (!in_.ok()) return true;  // a frame that has no pixels is dropped

    if (gif_.frames.empty()) AdoptFirstFrame(frame);
    if (minimumCodeSize > GifPixelDecoder::kMaxMinimumCodeSize || !HasRoomFor(frame.bounds)) return false;

    frame.pixels.resize(size_t(GifRowBytes(width)) * height);
    GifPixelDecoder decoder(minimumCodeSize, frame.pixels, width, InterlaceFlag(packed));
    for (ByteSpan block = NextSubBlock(); !block.empty(); block = NextSubBlock()) {
      if (!decoder.Decode(block)) return false;
    }
    gif_.frames.push_back(std::move(frame));
    return true;
  }

  void AdoptFirstFrame(RawFrame& frame) {
    GifImage& image = gif_.image;
    image.transparentIndex = frame.control.transparentIndex;
    if (image.version == 87 || image.width < frame.bounds.width() || image.height < frame.bounds.height()) {
      image.width = frame.bounds.width();
      image.height = frame.bounds.height();
    }
    if (frame.bounds.width() == image.width && frame.bounds.height() == image.height) {
      frame.bounds = {0, 0, image.height, image.width};
    }
  }

  bool HasRoomFor(const Rect& frame) const {
    const GifImage& image = gif_.image;
    return !frame.empty() && frame.right <= image.width && frame.bottom <= image.height &&
           uint64_t(image.rowBytes()) * image.height * (gif_.frames.size() + 1) <= kMaxPixels;
  }

  ByteReader in_;
  ParsedGif gif_;
  GraphicControl pending_;  // for the next frame
};

// What the frames so far leave on the screen for the next one.
Bytes Backdrop(const GifImage& image, Disposal previous, int transparentIndex) {
  const size_t back = previous == Disposal::kRestorePrevious ? 2 : 1;
  if (previous != Disposal::kRestoreBackground && back <= image.frames.size()) {
    return image.frames[image.frames.size() - back].pixels;
  }
  const uint8_t fill = transparentIndex != kNoTransparency ? transparentIndex : image.backgroundIndex;
  return Bytes(size_t(image.rowBytes()) * image.height, fill);
}

Bytes Compose(const GifImage& image, RawFrame& frame, Disposal previous) {
  const Rect& bounds = frame.bounds;
  if (bounds.width() == image.width && bounds.height() == image.height) return std::move(frame.pixels);

  Bytes screen = Backdrop(image, previous, frame.control.transparentIndex);
  for (int y = 0; y < bounds.height(); ++y) {
    const uint8_t* from = &frame.pixels[y * GifRowBytes(bounds.width())];
    uint8_t* to = &screen[(bounds.top + y) * image.rowBytes() + bounds.left];
    for (int x = 0; x < bounds.width(); ++x) {
      if (from[x] != frame.control.transparentIndex) to[x] = from[x];
    }
  }
  return screen;
}

Bytes MaskOf(const Bytes& pixels, int transparentIndex) {
  if (transparentIndex == kNoTransparency) return {};
  Bytes mask = pixels;
  for (uint8_t& pixel : mask) pixel = pixel == transparentIndex;
  return mask;
}

GifImage Build(ParsedGif gif) {
  GifImage image = std::move(gif.image);
  Disposal previous = Disposal::kRestoreBackground;
  for (RawFrame& raw : gif.frames) {
    GifFrame frame = {raw.control.delay, std::move(raw.colors), Compose(image, raw, previous)};
    frame.mask = MaskOf(frame.pixels, image.transparentIndex);
    image.frames.push_back(std::move(frame));
    previous = raw.control.disposal;
  }
  return image;
}

}  // namespace

int GifImage::rowBytes() const { return GifRowBytes(width); }

std::optional<GifImage> DecodeGif(ByteSpan stream) {
  std::optional<ParsedGif> gif = Parser(stream).Parse();
  if (!gif) return std::nullopt;
  return Build(std::move(*gif));
}

std::optional<GifImage> ReadGifImageFromResource(OSType type, ResID id) {
  const std::optional<Bytes> stream = Get1Resource(type, id);
  return stream ? DecodeGif(*stream) : std::nullopt;
}

Image FirstFrame(const GifImage& image) {
  const GifFrame& frame = image.frames.front();
  const GifColorTable& colors =
      frame.localColorTable.empty() ? image.globalColorTable : frame.localColorTable;
  std::vector<uint32_t> argb;
  argb.reserve(size_t(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const size_t at = size_t(y) * image.rowBytes() + x;
      const RGBColor color = frame.pixels[at] < colors.size() ? colors[frame.pixels[at]] : kBlackColor;
      const bool clear = !frame.mask.empty() && frame.mask[at];
      argb.push_back(clear ? 0 : 0xFF000000 | color.red << 8 | color.green | color.blue >> 8);
    }
  }
  return Image::FromPixels(image.width, image.height, argb);
}
