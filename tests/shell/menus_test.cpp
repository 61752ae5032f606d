#include "platform/core/byte_stream.h"
#include "platform/files/bundles.h"
#include "resource_compiler/pictures.h"
#include "shell/help_dialog.h"
#include "support.h"
#include "support/pixels.h"
#include "support/user_driver.h"

TEST(Menus, ShowTheVersionAndQuit) {
  TestMachine machine;
  ByteWriter version;
  version.U32(0).U16(0).String("7").String("Seventh edition");
  machine.Write(Bundle(Archive().File("Tool")).Wizard().Resource("vers"_os, 1, version.bytes()));
  UserDriver user(machine);
  user.ChooseFromMenuBar("About This Installer");
  EXPECT_TRUE(user.Sees("Seventh edition"));
  user.Screenshot("about");
  user.Click("OK");
  EXPECT_TRUE(user.Sees("Install"));
  user.CloseWindow();
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST(Help, PagesThroughThePicturesUpToTheFirstGap) {
  TestMachine machine;
  const auto picture = [](const char* name) {
    return *EncodePicture(SourceFolder() / "sample/Contents/Resources/Billboards" / name);
  };
  UserDriver user([&] {
    // Qt belongs to the thread that uses it first, and encoding a picture does.
    Bundle bundle;
    bundle.Resource("PICT"_os, 5000, picture("1.png")).Resource("PICT"_os, 5001, picture("2.png"));
    machine.Write(bundle.Resource("PICT"_os, 5003, picture("1.png")));
    machine.Enter(TestMachine::kBundle);
    ASSERT_TRUE(OpenApplicationResources());
    InstallerHelp();
  });
  const auto middleRow = [&] {
    const Image window = user.Capture();
    std::vector<uint32_t> pixels(window.width());
    for (int h = 0; h < window.width(); ++h) pixels[h] = PixelAt(window, {window.height() / 3, h});
    return pixels;
  };
  EXPECT_FALSE(user.IsEnabled("Previous"));
  const auto firstPage = middleRow();
  user.Screenshot("help");
  user.Click("Next");
  EXPECT_FALSE(user.IsEnabled("Next"));
  EXPECT_NE(middleRow(), firstPage);
  user.Click("Previous");
  EXPECT_EQ(middleRow(), firstPage);
  user.Click("OK");
  EXPECT_TRUE(user.HasEnded());
}
