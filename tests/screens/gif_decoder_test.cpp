/*
 * Checks DecodeGif against Qt's reader on real pictures and against small streams built byte by
 * byte. The Gif builder writes the header when it is constructed, and its chained calls append
 * blocks in the order of the calls, so a Control has to come before the Frame it applies to. Most
 * of the built streams are judged by colour indices, as their colour table is all black.
 */
#include "screens/gif_decoder.h"

#include <gmock/gmock.h>

#include <QImage>

#include "platform/core/byte_stream.h"
#include "support/bundle_writer.h"
#include "support/folders.h"
#include "support/pixels.h"

namespace {

using testing::ElementsAre;

// A stream with 128 colours and background 9. Its codes are whole bytes, so pixels are written as they are.
class Gif {
 public:
  // Sizes stay below 256, as the high bytes are written as 0. In 0x86 the top bit announces a
  // colour table and the low three bits, 6, give it 2^7 = 128 entries.
  Gif(uint8_t width, uint8_t height, std::string_view signature = "GIF89a") {
    out_.Append(AsBytes(signature));
    Raw({width, 0, height, 0, 0x86, 9, 0});
    out_.Zeros(3 * 128);
  }
  Gif& Raw(const Bytes& bytes) {
    out_.Append(bytes);
    return *this;
  }
  Gif& Control(int disposal, int transparent = kNoTransparency, uint8_t hundredths = 0) {
    // The disposal sits above the lowest bit pair, and bit 0 tells that a transparent index
    // follows: disposal 1 with transparency gives 5.
    const uint8_t packed = disposal << 2 | (transparent != kNoTransparency);
    return Raw({0x21, 0xF9, 4, packed, hundredths, 0, uint8_t(transparent), 0});
  }
  // Writes one row at the top. A code size of 7 starts with codes of 8 bits, where 128 and 129 are
  // reserved and new entries begin at 130. Codes must stay few, as they widen to 9 bits once the
  // table is full, and must fit one block of 255 bytes.
  Gif& Frame(uint8_t left, uint8_t width, const Bytes& codes, uint8_t codeSize = 7) {
    return Raw({0x2C, left, 0, 0, 0, width, 0, 1, 0, 0, codeSize, uint8_t(codes.size())}).Raw(codes).Raw({0});
  }
  // Cuts bytes off the end to imitate a broken file; no more may be cut than were written.
  std::optional<GifImage> Decode(size_t missingBytes = 0) const {
    return DecodeGif(ByteSpan(out_.bytes()).first(out_.size() - missingBytes));
  }

 private:
  ByteWriter out_;
};

TEST(Gif, HasThePixelsThatAnotherReaderFinds) {
  int compared = 0;
  for (const char* folder : {"tests/screens/fixtures", "resources/pictures"}) {
    for (const std::filesystem::path& file :
         std::filesystem::recursive_directory_iterator(SourceFolder() / folder)) {
      if (file.extension() != ".gif") continue;
      const QImage expected(file.c_str());
      const std::optional<GifImage> gif = DecodeGif(ReadHostFile(file));
      ASSERT_TRUE(gif) << file;
      const Image image = FirstFrame(*gif);
      ASSERT_EQ(QSize(image.width(), image.height()), expected.size()) << file;
      for (int at = 0; at < image.width() * image.height(); ++at) {
        const Point point = {at / image.width(), at % image.width()};
        const QRgb color = expected.pixel(point.h, point.v);
        // Transparent pixels compare as 0, whatever colour Qt reports beneath them.
        ASSERT_EQ(PixelAt(image, point), qAlpha(color) == 0 ? 0 : color) << file << " at " << at;
      }
      ++compared;
    }
  }
  // Keeps the test from passing when the folders hold no pictures.
  EXPECT_GE(compared, 3);
}

TEST(Gif, AShortInterlacedFrameSkipsThePassesThatItHasNoRowsFor) {
  // Interlacing sends row 0, then rows from 4, from 2 and from 1. With three rows the second pass
  // is empty, so the values 1, 2, 3 land in rows 0, 2, 1. Each row is padded to four bytes.
  const auto image = Gif(1, 3).Raw({0x2C, 0, 0, 0, 0, 1, 0, 3, 0, 0x40, 7, 3, 1, 2, 3, 0}).Decode();
  EXPECT_THAT(image.value().frames[0].pixels, ElementsAre(1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0));
}

TEST(Gif, ComposesEachFrameOverWhatTheLastOneLeft) {
  Gif gif(4, 1);
  gif.Raw({0x21, 0xFF, 11}).Raw(ToBytes("ANIMEXTS1.0")).Raw({3, 1, 5, 0, 0});
  // Uncovered pixels take the transparent index 3, hence 3, 1, 2, 3. The second frame's 5 is
  // transparent and lets the 1 show through; its disposal 3 then takes back the 4. Disposal 2 on
  // the third clears the whole picture to background 9 with the mask off, so the last frame covers
  // just its first pixel.
  gif.Control(1, 3, 10).Frame(1, 2, {1, 2});
  gif.Control(3, 5).Frame(0, 2, {4, 5});
  gif.Control(2).Frame(3, 1, {6});
  gif.Frame(0, 1, {3});
  const std::optional<GifImage> image = gif.Decode();
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frames.size(), 4);
  EXPECT_THAT(image->frames[0].pixels, ElementsAre(3, 1, 2, 3));
  EXPECT_THAT(image->frames[1].pixels, ElementsAre(4, 1, 2, 3));
  EXPECT_THAT(image->frames[2].pixels, ElementsAre(3, 1, 2, 6));
  EXPECT_THAT(image->frames[3].pixels, ElementsAre(3, 9, 9, 9));
  EXPECT_THAT(image->frames[3].mask, ElementsAre(1, 0, 0, 0));
  // Ten hundredths of a second are six sixtieths.
  EXPECT_EQ(image->frames[0].delay, 6);
  EXPECT_EQ(image->loopCount, 5);

  EXPECT_EQ(Gif(100, 100, "GIF87a").Frame(10, 2, {1, 2}).Decode().value().width, 2);
}

TEST(Gif, KeepsWhatCameBeforeAnEarlyEndButRefusesDamage) {
  EXPECT_THAT(Gif(4, 1).Frame(0, 4, {1, 2}).Decode(1).value().frames[0].pixels, ElementsAre(1, 2, 0, 0));
  // A frame with one code takes 14 bytes. Without the last four the second ends right after its
  // descriptor, so it is dropped and the first is kept.
  EXPECT_EQ(Gif(1, 1).Frame(0, 1, {1}).Frame(0, 1, {2}).Decode(4).value().frames.size(), 1);

  // Code 200 is unknown because the table has barely passed 130. The frame outside the screen
  // starts at column 3 and is 2 wide, which makes 5 in a screen of 4.
  const std::pair<const char*, Gif> damaged[] = {
      {"version", Gif(1, 1, "GIF88a").Frame(0, 1, {1})},
      {"no frame", Gif(1, 1).Raw({0x3B})},
      {"introducer", Gif(1, 1).Frame(0, 1, {1}).Raw({0x55})},
      {"unknown code", Gif(4, 1).Frame(0, 4, {1, 200})},
      {"first code of no pixel", Gif(4, 1).Frame(0, 4, {200, 1})},
      {"code size", Gif(1, 1).Frame(0, 1, {1}, 12)},
      {"no width", Gif(1, 1).Frame(0, 0, {1})},
      {"outside the screen", Gif(4, 1).Frame(0, 1, {1}).Frame(3, 2, {1, 2})},
      {"huge", Gif(1, 1).Raw({0x2C, 0, 0, 0, 0, 255, 255, 255, 255, 0, 7, 0})},
  };
  for (const auto& [fault, gif] : damaged) EXPECT_FALSE(gif.Decode()) << fault;
}

}  // namespace
