#include "fixture.h"
#include "platform/ui/host_qt.h"
#include "platform/ui/icons.h"
#include "support/pixels.h"

namespace {

using Drawing = WindowTest;

constexpr RGBColor kBlue = {0, 0, 0xFFFF};

TEST_F(Drawing, KeepsToTheClipAndErasesWithTheWindowsProcedure) {
  UserDriver user(Loop([](WindowRef window) {
    FillRect({0, 0, 100, 100}, kBlue);
    SetWindowEraseProc(window,
                       [background = CapturePort()](const Rect& rect) { CopyBits(background, rect); });
    FillRect({0, 0, 100, 100}, kBlackColor);
    {
      const DrawingScope scope;
      ClipRect({0, 0, 50, 50});
      ClipRect({10, 10, 100, 100});
      EraseRect({0, 0, 100, 100});
    }
    BlendRect({60, 60, 70, 70}, kWhiteColor, 0x8080);
    FrameRect({110, 110, 120, 120});
  }));
  const Image seen = user.Capture();
  const std::pair<Point, uint32_t> kPixels[] = {
      {{9, 9}, 0xFF000000},   {{10, 10}, 0xFF0000FF},   {{49, 49}, 0xFF0000FF},   {{50, 50}, 0xFF000000},
      {{65, 65}, 0xFF808080}, {{119, 119}, 0xFF000000}, {{118, 118}, 0xFFF0F0F0}, {{120, 120}, 0xFFF0F0F0}};
  for (const auto& [point, color] : kPixels) EXPECT_EQ(PixelAt(seen, point), color) << point.v;
}

TEST_F(Drawing, NeverPaintsWhatIsCoveredBeforeItIsSeen) {
  int paintings = 0;
  UserDriver user(Loop([&](WindowRef) {
    for (int file = 0; file < 5000; ++file) {
      TETextBox("File " + std::to_string(file), {0, 0, 20, 200});
      host::DrawInPort({0, 0, 20, 200}, [&](QPainter&) { ++paintings; });
    }
  }));
  EXPECT_EQ(user.Text(), "File 4999\n");
  EXPECT_EQ(paintings, 1);
}

TEST_F(Drawing, WrapsAndTruncatesTextToItsWidth) {
  UserDriver([] {
    const int width = GetThemeTextWidth("one two");
    EXPECT_EQ(CountTextLines("", width), 1);
    EXPECT_EQ(CountTextLines("one two one two", width), 2);
    EXPECT_EQ(CountTextLines("one two one two", width - 1), 4);
    EXPECT_EQ(CountTextLines("a\r\nb\r\rc", width), 4);
    EXPECT_EQ(CountTextLines("abc", 0), 3);

    EXPECT_EQ(TruncateThemeText("one two", width), u"one two");
    EXPECT_EQ(TruncateThemeText("abcdefghijkl", GetThemeTextWidth("ab…kl")), u"ab…kl");
  }).Finish();
}

TEST_F(Drawing, DecodesTheKindsOfIcon) {
  Bytes bitmaps(256), colors(1024);
  bitmaps[0] = 0x80;
  bitmaps[128] = 0xE0;
  colors[0] = 35;
  colors[1] = 255;
  colors[2] = 236;
  const auto firstPixels = [](const Image& icon) {
    return std::vector{PixelAt(icon, {0, 0}), PixelAt(icon, {0, 1}), PixelAt(icon, {0, 2}),
                       PixelAt(icon, {0, 3})};
  };
  using testing::ElementsAre;
  EXPECT_THAT(firstPixels(IconRefFromBitmaps(bitmaps)), ElementsAre(0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0));
  EXPECT_THAT(firstPixels(IconRefFromBitmaps(bitmaps, colors)),
              ElementsAre(0xFFFF0000, 0xFF000000, 0xFF0000DD, 0));

  // Four pixels of two bits, with a mask, a bitmap and a table of two colours.
  const BeRect bounds({0, 0, 1, 4});
  ByteWriter cicn;
  cicn.U32(0).U16(0x8001).Write(bounds).Zeros(18).U16(2).Zeros(16);
  cicn.U32(0).U16(1).Write(bounds).U32(0).U16(1).Write(bounds).U32(0).U8(0xE0).U8(0);
  cicn.Zeros(6).U16(1).U16(1).U16(0xFFFF).Zeros(4).U16(2).Zeros(4).U16(0xFFFF).U8(0b01'10'01'01);
  for (size_t size = 0; size <= cicn.size(); ++size) {
    PutResource({.type = "cicn"_os, .id = 9, .data = ToBytes(ByteSpan(cicn.bytes()).first(size))});
    EXPECT_EQ(bool(GetCIcon(9)), size == cicn.size());
  }
  EXPECT_THAT(firstPixels(GetCIcon(9)), ElementsAre(0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0));
}

TEST_F(Drawing, GivesABundleItsOwnIconAndAnyOtherFolderTheSystems) {
  const uint32_t green = 0xFF00FF00;
  const Bytes family = IconRefToIconFamily(Image::FromPixels(1, 1, {&green, 1}));
  for (const std::string bundle : {"Good.app", "Bad.app"}) {
    machine_.Put(bundle + "/Contents/Info.plist",
                 "<plist><dict><key>CFBundleIconFile</key><string>Own</string></dict></plist>");
    machine_.Put(bundle + "/Contents/Resources/Own.icns",
                 AsText(family).substr(0, bundle[0] == 'G' ? SIZE_MAX : 40));
  }
  EXPECT_EQ(PixelAt(GetIconRefFromFile(machine_.Spec("Good.app")), {5, 5}), green);
  EXPECT_EQ(GetIconRefFromFile(machine_.Spec("Bad.app")).pixels(),
            GetIconRef(kGenericApplicationIcon).pixels());
  EXPECT_EQ(GetIconRefFromFile(machine_.Spec("Bad.app/Contents")).pixels(),
            GetIconRef(kGenericFolderIcon).pixels());
}

}  // namespace
