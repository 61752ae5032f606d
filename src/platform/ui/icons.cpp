/*
 * Finds, decodes, encodes and shades icons. For a file or folder, `GetIconRefFromFile` tries the
 * custom icon, then the volume's or bundle's icon file, and last the generic icon of its kind; an
 * empty picture from one source sends it on to the next. Icon families from either fork end up in
 * `IconRefFromIconFamily`, which leaves the decoding to Qt. The older bitmap formats are unpacked
 * here, pixel by pixel through `PixelValue`, into ARGB values for `Image::FromPixels`.
 */
#include "platform/ui/icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <map>

#include "platform/core/byte_stream.h"
#include "platform/files/bundles.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/ui/host_qt.h"

namespace {

constexpr ResID kCustomIconID = -16455;
constexpr int kFamilyIconSide = 128;  // of an 'ic07' element
constexpr uint32_t kElementHeaderSize = 8;
constexpr int kLargestColorIconSide = 256;
constexpr QColor kSelectedShade(0, 0, 0, 0x50);

// A cube of six levels from white down, without black; ten further steps each of red, green, blue and grey;
// then black.
QRgb SystemColor(int index) {
  constexpr int kCubeColors = 215;
  constexpr int kSteps[] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  // The index is read as three digits to base 6, for red, green and blue: 1 gives FF, FF, CC, and
  // 214 gives 00, 00, 33.
  const auto level = [](int step) { return 0xFF - 0x33 * (step % 6); };
  if (index < kCubeColors) return qRgb(level(index / 36), level(index / 6), level(index));
  // Indexes 215 to 254 fall into ramps 0 to 3 of ten steps, so 225 is ramp 1, step 0, the
  // brightest pure green. 255 gives ramp 4, which matches no channel and so comes out black.
  const auto [ramp, step] = std::div(index - kCubeColors, int{std::size(kSteps)});
  const auto channel = [&, ramp = ramp, step = step](int own) {
    return ramp == own || ramp == 3 ? kSteps[step] : 0;
  };
  return qRgb(channel(0), channel(1), channel(2));
}

// Pixel `x` of a row whose pixels have `depth` bits, at most 8.
int PixelValue(ByteSpan row, int x, int depth = 1) {
  // The leftmost pixel sits in the high bits. At depth 4, pixel 3 starts at bit 12, which is byte
  // 1 with a shift of 0. The depth must divide 8, since a pixel is taken from one byte; the range
  // of `x` is the caller's to ensure.
  return row[x * depth / 8] >> (8 - depth - x * depth % 8) & ((1 << depth) - 1);
}

struct BitMapHeader {
  // The top two bits are flags and do not belong to the length.
  int rowBytes() const { return rowBytesAndFlags & 0x3FFF; }

  BeU32 address;
  BeU16 rowBytesAndFlags;
  BeRect bounds;
};

// Read from the data in one piece, so the order and sizes of the fields are the format itself.
struct ColorIconHeader {
  BitMapHeader pixels;
  std::array<uint8_t, 18> packingAndResolution;
  BeI16 depth;
  std::array<uint8_t, 16> componentsAndTable;
  BitMapHeader mask;
  BitMapHeader bitmap;
  BeU32 data;
};
// 14 + 18 + 2 + 16 + 14 + 14 + 4 bytes; padding between the fields would shift all that follows.
static_assert(sizeof(ColorIconHeader) == 82);

std::array<QRgb, 256> ReadColorTable(ByteReader& in) {
  std::array<QRgb, 256> colors;
  colors.fill(qRgb(0, 0, 0));
  in.Skip(6);  // seed and flags
  // The table stores its count less one: 255 announces 256 entries, and a negative number none.
  // Colours that are not listed stay black.
  for (int last = in.I16(); last >= 0 && in.ok(); --last) {
    const auto [value, red, green, blue] = in.Read<std::array<BeU16, 4>>();
    // The remainder keeps an odd value inside the table. Channels have 16 bits, of which the high
    // byte is used.
    colors[value % colors.size()] = qRgb(red >> 8, green >> 8, blue >> 8);
  }
  return colors;
}

IconRef DecodeColorIcon(ByteSpan data) {
  ByteReader in(data);
  const auto header = in.Read<ColorIconHeader>();
  const Rect bounds = header.pixels.bounds;
  const int width = bounds.width(), height = bounds.height(), depth = header.depth;
  // The depth is tested for less than 1 before it divides. What passes is 1, 2, 4 or 8, so a
  // pixel's value stays below 256 and can index the colour table.
  if (bounds.empty() || std::max(width, height) > kLargestColorIconSide || depth < 1 || 8 % depth != 0) {
    return {};
  }
  // Rows must be long enough for the width, because the loops below index them unchecked. A width
  // of 32 at depth 4 needs 16 bytes a row.
  if (header.mask.rowBytes() * 8 < width || header.pixels.rowBytes() * 8 < width * depth) return {};

  const ByteSpan mask = in.Take(header.mask.rowBytes() * height);
  // The black-and-white bitmap is not used, but it lies between the mask and the colour table and
  // must be passed over.
  in.Skip(header.bitmap.rowBytes() * height);
  const std::array<QRgb, 256> colors = ReadColorTable(in);
  const ByteSpan pixels = in.Take(header.pixels.rowBytes() * height);
  // One check covers all the reads above, and must come before the spans are indexed.
  if (!in.ok()) return {};

  std::vector<uint32_t> argb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool shows = PixelValue(mask.subspan(y * header.mask.rowBytes()), x);
      argb.push_back(shows ? colors[PixelValue(pixels.subspan(y * header.pixels.rowBytes()), x, depth)] : 0);
    }
  }
  return Image::FromPixels(width, height, argb);
}

// Takes the result of a lookup as it is, so that a failed one simply gives no icon.
IconRef IconInDataFork(const Result<FSSpec>& file) {
  return file ? IconRefFromIconFamily(ReadWholeFork(*file).value_or({})) : IconRef();
}

IconRef IconInResourceFork(const FSSpec& file) {
  const Result<ResourceMap> map = ReadResourceFork(file);
  const Resource* family = map ? map->Find("icns"_os, kCustomIconID) : nullptr;
  return family ? IconRefFromIconFamily(family->data) : IconRef();
}

IconRef BundleIcon(const FSSpec& folder) {
  const Result<CFBundle> bundle = CFBundle::Create(folder);
  const std::optional<std::string> name = bundle ? bundle->InfoString("CFBundleIconFile") : std::nullopt;
  // The name may be given with or without its extension: "App" and "App.icns" find the same file.
  return name ? IconInDataFork(bundle->FindResource(name->ends_with(".icns") ? *name : *name + ".icns"))
              : IconRef();
}

IconRef OwnIcon(const CatInfo& item) {
  // A folder keeps its custom icon in a file inside it, a file in its own resource fork. If the
  // flag is set but no icon can be read, the search goes on below.
  if (item.HasFinderFlag(kHasCustomIcon)) {
    if (IconRef icon = IconInResourceFork(item.isFolder ? ItemIn(item.folder(), "Icon\r") : item.spec)) {
      return icon;
    }
  }
  if (!item.isFolder) return {};
  return item.dirID == fsRtDirID ? IconInDataFork(ItemIn(item.folder(), ".VolumeIcon.icns"))
                                 : BundleIcon(item.spec);
}

OSType GenericIconOf(const CatInfo& item) {
  if (!item.isFolder) {
    return item.finderInfo.fdType == "APPL"_os ? kGenericApplicationIcon : kGenericDocumentIcon;
  }
  // Tested before the name, so that a volume whose name ends in ".app" still shows as a disk.
  if (item.dirID == fsRtDirID) return kGenericHardDiskIcon;
  return item.spec.name.view().ends_with(".app") ? kGenericApplicationIcon : kGenericFolderIcon;
}

}  // namespace

IconRef GetIconRefFromFile(const FSSpec& item) {
  const Result<CatInfo> info = PBGetCatInfoSync(item);
  // An item that cannot be looked up gets no picture at all, not a generic one.
  if (!info) return {};
  const IconRef own = OwnIcon(*info);
  return own ? own : GetIconRef(GenericIconOf(*info));
}

IconRef IconRefFromIconFamily(ByteSpan family) {
  if (ByteReader(family).U32() != "icns"_os) return {};
  QBuffer buffer;
  buffer.setData(AsText(family).data(), family.size());
  QImageReader reader(&buffer, "icns");
  QImage best;
  for (int index = 0; index < reader.imageCount() && reader.jumpToImage(index); ++index) {
    QImage image = reader.read();
    // Width decides, and depth only between equal widths: 128 pixels at 32 bits beat 128 at 8. An
    // image that fails to decode has width 0 and never replaces a better one.
    if (std::pair(image.width(), image.depth()) > std::pair(best.width(), best.depth())) {
      best = std::move(image);
    }
  }
  return host::ToImage(std::move(best));
}

Bytes IconRefToIconFamily(const IconRef& icon) {
  if (!icon) return {};
  QBuffer png;
  host::ToQImage(icon)
      .scaled(kFamilyIconSide, kFamilyIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .save(&png, "png");
  const uint32_t size = png.size() + kElementHeaderSize;
  ByteWriter out;
  // Each size includes its own 8-byte header, and the outer one also the element's: a PNG of 1000
  // bytes gives 1008 for the element and 1016 for the family.
  out.U32("icns"_os).U32(size + kElementHeaderSize).U32("ic07"_os).U32(size);
  return out.Append(AsBytes({png.data().constData(), size_t(png.size())})).bytes();
}

IconRef IconRefFromBitmaps(ByteSpan bitmapAndMask, ByteSpan colors) {
  constexpr size_t kLargeSide = 32, kSmallSide = 16;
  // The length alone tells the size: bitmap and mask take 256 bytes for 32 by 32 pixels and 64 for
  // 16 by 16. Anything shorter gives no picture.
  const size_t side = bitmapAndMask.size() * 8 >= 2 * kLargeSide * kLargeSide ? kLargeSide : kSmallSide;
  const size_t count = side * side;
  if (bitmapAndMask.size() * 8 < 2 * count) return {};
  std::vector<uint32_t> argb(count);
  for (size_t i = 0; i < count; ++i) {
    // The mask starts right after the bitmap, at bit `count`. Pixels outside it keep the value 0,
    // which is transparent.
    if (!PixelValue(bitmapAndMask, count + i)) continue;
    // Colours count only if there is a byte for every pixel. Otherwise a set bit becomes index
    // 255, black, and a clear one index 0, white.
    argb[i] = SystemColor(colors.size() >= count ? colors[i] : PixelValue(bitmapAndMask, i) * UINT8_MAX);
  }
  return Image::FromPixels(side, side, argb);
}

IconRef GetCIcon(ResID id) {
  constexpr OSType kAlertIcons[] = {kAlertStopIcon, kAlertNoteIcon, kAlertCautionIcon};
  if (IconRef icon = DecodeColorIcon(GetResource("cicn"_os, id).value_or(Bytes()))) return icon;
  // A negative ID turns into a huge number here and so gets no fallback.
  return size_t(id) < std::size(kAlertIcons) ? GetIconRef(kAlertIcons[id]) : IconRef();
}

void PlotIconRef(const Rect& rect, const IconRef& icon, IconTransform transform) {
  if (transform == IconTransform::kNone || !icon) return DrawImage(icon, rect);
  QImage shaded = host::ToQImage(icon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&shaded);
  // The shade falls only where the icon has pixels, and its transparent parts stay clear. With an
  // alpha of 0x50, white darkens from 255 to 175.
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  painter.fillRect(shaded.rect(), kSelectedShade);
  // The painter has to let go of the image before it is moved away.
  painter.end();
  DrawImage(host::ToImage(std::move(shaded)), rect);
}
