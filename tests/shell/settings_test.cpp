#include "shell/settings.h"

#include "shell/main_loop.h"
#include "support/opened_installer.h"

namespace {

TEST(Settings, ThatAreCutShortEndInZeros) {
  std::string record(141, '\0');
  record[123] = 0x08;
  record[140] = 2;
  const OpenedInstaller installer(Bundle()
                                      .Resource("CALL"_os, 1000, record)
                                      .Resource("pBts"_os, 1000, "\x01")
                                      .Resource("SrDs"_os, 1000, "12345678"));
  LoadMaxSearchableDiskSize();
  EXPECT_TRUE(gInstallType.IsUnattended());
  EXPECT_EQ(gInstallType.installKind, InstallKind::kUpdate);
  EXPECT_TRUE(gInstallType.logFileName.empty());
  EXPECT_TRUE(CheckPrefBit(PrefBit::kNoReadMe));
  EXPECT_FALSE(CheckPrefBit(PrefBit::kSkipMissingCode));
  EXPECT_EQ(gMaxSearchableDiskSize, 3145728U);
  EXPECT_FALSE(gDoneFlag);
}

TEST(Settings, ThatAreMissingGiveDefaultsAndEndTheProgram) {
  const OpenedInstaller installer(Bundle().WithoutResource("CALL"_os, 1000));
  EXPECT_EQ(gInstallType.minSystemVersion, 0x1020);
  EXPECT_TRUE(gDoneFlag);
}

}  // namespace
