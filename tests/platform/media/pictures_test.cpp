#include "platform/media/pictures.h"

#include <gmock/gmock.h>

#include "platform/core/byte_stream.h"
#include "support/bundle_writer.h"
#include "support/folders.h"
#include "support/pixels.h"

namespace {

Bytes Fixture(const std::string& name) {
  return ReadHostFile(SourceFolder() / "tests/platform/media/fixtures" / name);
}

std::vector<uint32_t> PixelsOf(const Result<Image>& image) {
  std::vector<uint32_t> pixels;
  for (int y = 0; image && y < image->height(); ++y) {
    for (int x = 0; x < image->width(); ++x) pixels.push_back(PixelAt(*image, {y, x}));
  }
  return pixels;
}

ByteWriter PictWithFrame(const Rect& frame) {
  ByteWriter picture;
  picture.U16(0).Write(BeRect(frame)).U32(0x001102FF);
  return picture;
}

// Another program wrote each pair from one picture.
TEST(Pictures, APictFileHasThePixelsOfItsTwin) {
  for (const std::string name : {"colors", "palette"}) {
    const std::vector<uint32_t> expected = PixelsOf(GetGraphicsImporterForData(Fixture(name + ".png")));
    ASSERT_EQ(expected.size(), 37 * 21);
    EXPECT_EQ(PixelsOf(GetGraphicsImporterForData(Fixture(name + ".pict"))), expected) << name;
  }
}

TEST(Pictures, ABitmapIsStretchedToItsPlaceAmongShapes) {
  constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kClear = 0;
  const BeRect bounds = Rect{0, 0, 1, 2};
  ByteWriter picture = PictWithFrame({10, 10, 11, 15});
  picture.U16(0x31).Write(bounds);                      // a painted rectangle
  picture.U16(0x28).U32(0).String("ab").AlignToWord();  // a text
  picture.U16(0x90).U16(2).Write(bounds).Write(bounds).Write(BeRect({10, 11, 11, 15})).U16(0).U16(0x8000);
  EXPECT_THAT(PixelsOf(DecodePicture(picture.U16(0xFF).bytes())),
              testing::ElementsAre(kClear, kBlack, kBlack, kWhite, kWhite));
}

TEST(Pictures, DamagedOnesAreRefused) {
  for (const char* name : {"colors.pict", "palette.pict", "colors.png"}) {
    const Bytes whole = Fixture(name);
    EXPECT_EQ(GetGraphicsImporterForData(ByteSpan(whole).first(whole.size() * 3 / 4)).error(),
              cantFindHandler)
        << name;
  }
  EXPECT_FALSE(GetGraphicsImporterForData({}));
  EXPECT_FALSE(DecodePicture(PictWithFrame({-32768, -32768, 32767, 32767}).U16(0xFF).bytes()));
}

}  // namespace
