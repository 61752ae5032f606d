#include "actions/dock_items.h"

#include <unistd.h>

#include "action_test.h"
#include "platform/core/scope_exit.h"
#include "platform/files/aliases.h"
#include "platform/system/host_users.h"
#include "platform/system/preferences.h"

namespace {

using DockItems = ActionTest;

constexpr std::string_view kLoginKey = "AutoLaunchedApplicationDictionary";

PropertyList::Array Stored(std::string_view key, std::string_view domain) {
  return *CFPreferencesCopyValue(key, domain).value_or(PropertyList::Array()).As<PropertyList::Array>();
}
PropertyList::Array Tiles(std::string_view key) { return Stored(key, "com.apple.dock"); }
PropertyList::Array LoginItems() { return Stored(kLoginKey, "loginwindow"); }

void SetLoginItem(const std::string& path) {
  ASSERT_TRUE(
      CFPreferencesSetValue(kLoginKey, PropertyList::Array{PropertyList().Set("Path", path)}, "loginwindow"));
}

TEST_F(DockItems, ApplicationsAndOtherItemsGetOneTileEachOnTheirOwnSide) {
  machine.Put("work/Tool.app/Contents/Info.plist", AsText(CFPropertyListCreateXMLData({})));
  machine.Put("work/Notes", "");
  const auto application = [](bool add) {
    return Archive()
        .DockItem("Info.plist", add)
        .Target(TargetKind::kBundle)
        .Flag(ActionFlag::kNoCatalogSearch);
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Run(application(true).DockItem("Notes", true)), noErr);
    EXPECT_EQ(std::exchange(gRestartDock, false), round == 0);
  }
  ASSERT_EQ(Tiles("persistent-apps").size(), 1);
  EXPECT_EQ(Tiles("persistent-others").size(), 1);
  const PropertyList tile = *Tiles("persistent-apps")[0].Find("tile-data");
  EXPECT_EQ(tile.FindString("file-label"), "Tool");
  EXPECT_EQ(tile.Find("file-data")->FindString("_CFURLString"), machine.Path("work/Tool.app"));
  EXPECT_EQ(ResolveAlias(*tile.Find("file-data")->Find("_CFURLAliasData")->As<Bytes>()).value_or({}),
            machine.Spec("work/Tool.app"));

  EXPECT_EQ(Run(application(false).DockItem("Notes", false)), noErr);
  EXPECT_TRUE(Tiles("persistent-apps").empty() && Tiles("persistent-others").empty());
  EXPECT_EQ(Run(application(false)), -2);
}

TEST_F(DockItems, AStoredPathMayDifferOnlyByATildeOrAFinalSlash) {
  machine.Put("home/user/Tool", "");
  const std::string path = machine.Path("home/user/Tool");
  const std::pair<std::string, OSErr> cases[] = {
      {path, noErr}, {path + "/", noErr}, {"~/Tool", noErr}, {path + "2", -3}};
  for (const auto& [stored, result] : cases) {
    SetLoginItem(stored);
    EXPECT_EQ(Run(Archive().LoginItem("Tool", false), "home/user"), result) << stored;
    EXPECT_EQ(LoginItems().size(), result != noErr);
  }
  EXPECT_EQ(Run(Archive().LoginItem("Tool", true, true), "home/user"), noErr);
  EXPECT_EQ(LoginItems().back(), PropertyList().Set("Hide", true).Set("Path", path));
}

TEST_F(DockItems, ALongPathGoesIntoTheDockButIsNoLoginItem) {
  const std::string folder =
      "work/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
  machine.Put(folder + "/Tool", "");
  EXPECT_EQ(Run(Archive().DockItem("Tool", true), folder), noErr);
  ASSERT_EQ(Tiles("persistent-others").size(), 1);
  EXPECT_EQ(Tiles("persistent-others")[0].Find("tile-data")->Find("file-data")->FindString("_CFURLString"),
            machine.Path(folder + "/Tool"));
  EXPECT_EQ(Run(Archive().DockItem("Tool", false), folder), noErr);
  EXPECT_EQ(Run(Archive().LoginItem("Tool", true), folder), -3);
  EXPECT_TRUE(LoginItems().empty());
}

TEST_F(DockItems, ARemovalThatCouldNotBeWrittenFails) {
  machine.Put("work/Tool", "");
  SetLoginItem(machine.Path("work/Tool"));
  HSetFLock(machine.Spec("home/user/.config/loginwindow.plist"));
  EXPECT_EQ(Run(Archive().LoginItem("Tool", false)), -3);
  EXPECT_EQ(LoginItems().size(), 1);
}

TEST_F(DockItems, APrivilegedInstallerChangesThemAsTheConsoleUserAndStaysRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can act as other users.";
  constexpr uid_t kNobody = 65534;
  machine.Put("work/Tool", "");
  const std::string home = machine.Path(TestMachine::kHome);
  setenv("PKEXEC_UID", std::to_string(kNobody).c_str(), 1);
  const ScopeExit forgetUser([] { unsetenv("PKEXEC_UID"); });
  host::AdoptSessionVariables(std::string("HOME=/") + std::string(TestMachine::kHome) + '\0');
  gInstallType.privilegeFlags.Set(PrivilegeFlag::kRunPrivileged);

  // In a home folder that is not the user's, root could write, but the user cannot.
  EXPECT_EQ(Run(Archive().LoginItem("Tool", true)), -3);
  EXPECT_EQ(Run(Archive().DockItem("Tool", true)), -2);
  EXPECT_THAT(machine.List(TestMachine::kHome), testing::IsEmpty());

  ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(Run(Archive().LoginItem("Tool", true)), noErr);
  EXPECT_EQ(Run(Archive().DockItem("Tool", true)), noErr);
  EXPECT_EQ(geteuid(), 0);
  for (const char* file : {".config", ".config/loginwindow.plist", ".config/com.apple.dock.plist"}) {
    EXPECT_EQ(machine.Info(std::string(TestMachine::kHome) + "/" + file).permissions.userID, kNobody) << file;
  }
  EXPECT_EQ(LoginItems().size(), 1);
}

}  // namespace
