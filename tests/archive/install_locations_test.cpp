/*
 * Opens bundles with numbered install locations and checks which folder each number resolves to.
 * ProcessInstallLocations builds the list and prepares folders from it; ProcessInstLocByItem then
 * resolves one number for a domain and returns a folder and an error. The list reflects the
 * settings and the destination volume at the time it is made, so the tests set those first. The
 * machine is a directory tree of the test's own, in which paths are given without a leading slash.
 */
#include "archive/install_locations.h"

#include <unistd.h>

#include "archive/variables.h"
#include "platform/core/scope_exit.h"
#include "platform/files/folders.h"
#include "platform/system/host_users.h"
#include "screens/destination.h"
#include "shell/settings.h"
#include "shell/startup_checks.h"
#include "support/loaded_catalog.h"
#include "support/opened_installer.h"

namespace {

TEST(InstallLocations, AreNumberedByTheirIDsWithGapsAndStraysLeftUnresolved) {
  Bundle bundle;
  bundle.Location(1, kApplicationsFolderType)
      .Location(3, kFontsFolderType)
      .Resource("INLC"_os, 20005, "stray");
  const OpenedInstaller installer(bundle);
  const InstallLocList list = ProcessInstallLocations();
  // The highest location sets the size, with an empty slot for 2. The stray resource adds nothing.
  ASSERT_EQ(list.size(), 3U);
  EXPECT_TRUE(installer.Exists("usr/local/share/fonts"));

  // Numbers start at 1, so these are two below the range, the gap and one past the end.
  for (const int number : {-1, 0, 2, 4}) {
    const ResolvedLocation place = ProcessInstLocByItem(list, number, kLocalDomain);
    EXPECT_FALSE(place.folder) << number;
    EXPECT_EQ(place.error, fnfErr) << number;
  }
  const ResolvedLocation own = ProcessInstLocByItem(list, 1, kUserDomain);
  EXPECT_TRUE(installer.Exists("home/user/Applications"));
  EXPECT_EQ(own.folder, installer.Folder("home/user/Applications"));
}

TEST(InstallLocations, ArePreparedOnTheVolumeThatTheSettingsName) {
  Bundle bundle;
  bundle.With(
      [](InstallType& settings) { settings.systemFolderTarget = SystemFolderTarget::kDestinationVolume; });
  OpenedInstaller installer(bundle.Location(2, kApplicationsFolderType));
  // Has to be set before the list is made, because that is when the folder is created on the
  // volume.
  gReply.vRefNum = installer.AddVolume("Other");
  ProcessInstallLocations();
  EXPECT_TRUE(installer.Exists("Volumes/Other/opt"));
  EXPECT_FALSE(installer.Exists("opt"));
}

TEST(InstallLocations, ResolveTheSpecialCodes) {
  const std::pair<OSType, const char*> cases[] = {
      {"BtRt"_os, ""},
      {"InBd"_os, "Downloads/Setup.app"},
      {"InBL"_os, "Downloads"},
      {"InPV"_os, "Volumes/Other/Here"},
      {"wdgt"_os, "home/user/.local/share/Widgets"},
  };
  Bundle bundle;
  int number = 0;
  // The locations are numbered from 1 in the order of the cases, which the loops below repeat.
  for (const auto& [code, path] : cases) bundle.Location(++number, code, InstallLocKind::kSpecial);
  OpenedInstaller installer(bundle.Location(9, 0, InstallLocKind::kExternalCode));
  installer.AddVolume("Other");
  installer.PutFolder("Volumes/Other/Here");
  // The value is a volume and a folder on it, joined by a colon.
  LoadVariables({{"InstallVar", "Other:Here"}});
  gSystemVersion = 0x100400;

  const InstallLocList list = ProcessInstallLocations();
  number = 0;
  for (const auto& [code, path] : cases) {
    const ResolvedLocation place = ProcessInstLocByItem(list, ++number, kUserDomain);
    EXPECT_EQ(place.folder, installer.Folder(path)) << path;
  }
  EXPECT_EQ(ProcessInstLocByItem(list, 9, kUserDomain).error, fnfErr);

  // The list is not made again, so the next lookups show that the variable and the system version
  // are read at each resolution.
  SetVarValue_ROUTINE("InstallVar", "Other:Gone");
  gSystemVersion = 0x100309;
  // Numbers 4 and 5 are the variable's folder, which does not exist now, and the widget folder,
  // which the lower version does not have.
  for (const int unresolved : {4, 5}) {
    const ResolvedLocation place = ProcessInstLocByItem(list, unresolved, kUserDomain);
    EXPECT_FALSE(place.folder);
    // No folder and no error, unlike the external-code location above, so a caller has to look at
    // the folder too.
    EXPECT_EQ(place.error, noErr);
  }
}

TEST(InstallLocations, AUserFolderIsMadeByTheConsoleUserWhenTheInstallerIsPrivileged) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can act as other users.";
  constexpr uid_t kNobody = 65534;
  const OpenedInstaller installer(Bundle().Location(1, kApplicationsFolderType));
  // The user needs to own the home folder to make a folder in it, as root's rights are not used
  // for that.
  ASSERT_EQ(chown(installer.Path(TestMachine::kHome).c_str(), kNobody, kNobody), 0);
  setenv("PKEXEC_UID", std::to_string(kNobody).c_str(), 1);
  // Comes right after setenv, so the variable is removed even if the test ends early, and later
  // tests in the process do not see it.
  const ScopeExit forgetUser([] { unsetenv("PKEXEC_UID"); });
  // Each entry ends with a zero byte, which has to be added by hand because a std::string made
  // from a literal leaves it out.
  host::AdoptSessionVariables(std::string("HOME=/") + std::string(TestMachine::kHome) + '\0');
  gInstallType.privilegeFlags.Set(PrivilegeFlag::kRunPrivileged);

  const ResolvedLocation place = ProcessInstLocByItem(ProcessInstallLocations(), 1, kUserDomain);
  EXPECT_EQ(place.folder, installer.Folder("home/user/Applications"));
  EXPECT_EQ(installer.Info("home/user/Applications").permissions.userID, kNobody);
  // The change to the other user must be undone once the folder is made.
  EXPECT_EQ(geteuid(), 0);
}

}  // namespace
