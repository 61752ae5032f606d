#include "screens/package_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "archive/install_choices.h"
#include "archive/requirements.h"
#include "support/loaded_catalog.h"

namespace {

// Loads the packages, with a row for each of the top level and none of an earlier list.
void Load(const Archive& archive) {
  ASSERT_EQ(LoadCatalog(archive), noErr);
  gPackIndexes.clear();
  for (int16_t i = 1; i < gnPackages; ++i) {
    if (gPackages[i].level == 0) gPackIndexes.push_back(i);
  }
}

int IndexOf(std::string_view name) {
  return std::ranges::find_if(gPackages, [&](const PackageRec& p) { return p.name == name; }) -
         gPackages.begin();
}

void Toggle(std::string_view name) {
  TogglePackageLine(std::ranges::find(gPackIndexes, IndexOf(name)) - gPackIndexes.begin());
}

// The names of the checked packages; a partly checked one stands in brackets.
std::string Checked() {
  std::string names;
  for (const PackageRec& package : gPackages) {
    if (package.checkState == CheckState::kOff) continue;
    if (!names.empty()) names += ' ';
    names += package.checkState == CheckState::kOn ? package.name.str() : "[" + package.name.str() + "]";
  }
  return names;
}

TEST(PackageChecks, StatesTravelDownAndUpTheTreePastWhatCannotBeChecked) {
  Archive archive;
  archive.Package("All").Package("Fonts", 1).Package("Serif", 2).Package("Sans", 2);
  archive.Package("Elsewhere", 1).InPopup().Package("Below", 2).Package("Help", 1).Package("Other");
  Load(archive);

  Toggle("All");
  EXPECT_EQ(Checked(), "All Fonts Serif Sans Help");
  ChangeOnePackage(IndexOf("Sans"), CheckState::kOff);
  EXPECT_EQ(Checked(), "[All] [Fonts] Serif Help");
  ChangeOnePackage(IndexOf("Sans"), CheckState::kOn);
  EXPECT_EQ(Checked(), "All Fonts Serif Sans Help");
  ChangeOnePackage(IndexOf("Fonts"), CheckState::kOff);
  EXPECT_EQ(Checked(), "[All] Help");
  Toggle("All");
  EXPECT_EQ(Checked(), "All Fonts Serif Sans Help");
  Toggle("All");
  EXPECT_EQ(Checked(), "");
}

TEST(PackageChecks, AnExclusiveGroupKeepsOneChoiceAndNothingOfItsRival) {
  Archive archive;
  archive.Package("Core").Separator(true).Package("Metric").Package("Tables", 1).Package("Imperial");
  Load(archive.Separator().Package("Help"));

  SelectAllPackages();
  EXPECT_EQ(Checked(), "Core Metric Tables Help");
  Toggle("Imperial");
  EXPECT_EQ(Checked(), "Core Imperial Help");
  Toggle("Imperial");
  EXPECT_EQ(Checked(), "Core Help");

  // A nested package of a member, in an open row, is a member too: checking it clears the others, and its own
  // parent among them, which is not summed up again and leaves it checked.
  gPackIndexes.insert(std::ranges::find(gPackIndexes, IndexOf("Metric")) + 1, IndexOf("Tables"));
  Toggle("Imperial");
  Toggle("Tables");
  EXPECT_EQ(Checked(), "Core Tables Help");
  Toggle("Imperial");
  ChangeOnePackage(IndexOf("Tables"), CheckState::kOn);
  EXPECT_EQ(Checked(), "Core Tables Help");
}

TEST(PackageChecks, AChosenMemberOfAGroupKeepsWhatIsNestedInIt) {
  Archive archive;
  archive.Package("Core").Separator(true).Package("Metric").Package("Tables", 1).Package("Imperial");
  archive.Separator();
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { Toggle("Metric"); }, "Metric Tables"},
      {[] { ChangeOnePackage(IndexOf("Metric"), CheckState::kOn); }, "Metric Tables"},
      {SelectAllPackages, "Core Metric Tables"},
      {[] {
         gPackages[IndexOf("Metric")].defaultChecked = true;
         CheckDefaultPackages({});
       },
       "Metric Tables"},
  };
  for (const auto& [choose, checked] : cases) {
    Load(archive);
    // Metric's row is open, and Imperial was the choice so far.
    gPackIndexes.insert(std::ranges::find(gPackIndexes, IndexOf("Metric")) + 1, IndexOf("Tables"));
    ChangeOnePackage(IndexOf("Imperial"), CheckState::kOn);
    choose();
    EXPECT_EQ(Checked(), checked);
  }
}

TEST(PackageChecks, DependenciesAreThoseOfTheToggledPackageAlone) {
  Archive archive;
  archive.Package("Editor").WithPackage([](PackageRec& editor) {
    editor.checkWhenOn = editor.uncheckWhenOff = MaskOf<32>({2});
    editor.uncheckWhenOn = editor.checkWhenOff = MaskOf<32>({4});
  });
  archive.Package("Library").WithPackage([](PackageRec& library) { library.checkWhenOn = MaskOf<32>({5}); });
  Load(archive.Package("Core", 1).Package("Viewer").Package("Samples"));

  Toggle("Viewer");
  Toggle("Editor");
  EXPECT_EQ(Checked(), "Editor Library Core");
  Toggle("Editor");
  EXPECT_EQ(Checked(), "Viewer");
}

TEST(PackageChecks, NothingChecksAPackageThatThisMachineCannotTake) {
  Archive archive;
  archive.Package("Editor").WithPackage([](PackageRec& editor) { editor.checkWhenOn = MaskOf<32>({2, 4}); });
  archive.Package("Driver").WithPackage([](PackageRec& driver) { driver.gestaltMask.Set(0); });
  Load(archive.Package("Manual", 1).Package("Fonts"));
  gGestaltList = {{.selector = "QDRW"_os, .test = GestaltTest::kEqual, .value = 0}};

  Toggle("Editor");
  EXPECT_EQ(Checked(), "Editor Fonts");
  ChangeOnePackage(IndexOf("Driver"), CheckState::kOn);
  EXPECT_EQ(Checked(), "Editor Fonts");
}

TEST(PackageChecks, AParentsMaskTakesThePlaceOfTheDefaultsOfTheRowsItCovers) {
  Archive archive;
  archive.Package("First").Package("Second").Checked().Package("Third");
  for (int row = 3; row < 32; ++row) archive.Package("Row " + std::to_string(row));
  Load(archive.Package("Row 32").Checked().Package("Row 33"));
  CheckDefaultPackages(MaskOf<4>({0, 2}));
  EXPECT_EQ(Checked(), "First Third Row 32");
}

}  // namespace
