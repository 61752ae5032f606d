/*
 * Checks how the installer picks a language and region and how it then puts translated names and
 * texts into the loaded catalog. Most translation tests build an archive and a Translation, open
 * the bundle, call Localize and inspect globals such as gfFiles, gPackages and gFriendlyHdl.
 * Localize loads the archive afresh, so one test can localize twice without seeing the first
 * result. Entries are matched to items by ID, and those that fit nothing are passed over. The
 * tests with a TestMachine run the whole installer instead and look at the files it leaves.
 */
#include "archive/localization.h"

#include "archive/language.h"
#include "common/messages.h"
#include "screens/install_folder.h"
#include "shell/parameter_block.h"
#include "support/opened_installer.h"
#include "support/real_display.h"

namespace {

constexpr int kFrench = 1;
// The same language in its other numbering: a gLanguageCode of 1 becomes 1002, while
// CurrentLanguage gives the small number.
constexpr ResID kFrenchID = 1002;
// The window is awaited by this height, so a change to the dialog's layout has to be followed
// here.
constexpr int kLanguageDialogHeight = 104;

// `externalCode` stands for what external code may do to the catalog before the translation.
void Localize(const OpenedInstaller& installer, const char* languages = "fr",
              const std::function<void()>& externalCode = {}) {
  setenv("LANGUAGE", languages, 1);
  // Both codes are globals that an earlier call may have filled, and a code that is already chosen
  // wins over the user's list.
  gLanguageCode = gRegionCode = kNotChosen;
  ASSERT_EQ(installer.LoadArchive(), noErr);
  // Has to run between the two steps: loading would undo its changes, and the translation is meant
  // to meet them.
  if (externalCode) externalCode();
  DoDynamicLocalization(LocalizationPass::kStartup);
}

TEST(Language, ComesFromTheFirstKnownEntryOfTheUsersList) {
  const OpenedInstaller installer({});
  // Hyphens, encodings, a script between language and region, and whole language names are
  // accepted. An entry with an unknown region, such as zh_HK, is passed over as a whole, so nl_BE
  // decides. Portuguese changes its language number when a region is named: 871 is 8 * 100 + 71,
  // and 810 is 8 * 100 + 10.
  const std::tuple<const char*, int, int> cases[] = {
      {"de-CH:fr", 2, 19},   {"xx:fr_CA.UTF-8", 1, 11},
      {"pt_BR", 871, 71},    {"pt-PT", 810, 10},
      {"pt", 8, 10},         {"zh-Hant-TW", 19, 53},
      {"zh_HK:nl_BE", 4, 6}, {"Japanese", 11, 14},
      {"xx", 0, 0},          {"", 0, 0},
  };
  for (const auto& [list, language, region] : cases) {
    Localize(installer, list);
    EXPECT_EQ(std::pair(CurrentLanguage(), gRegionCode), std::pair(language, region)) << list;
  }
}

TEST(Language, ThatExternalCodeChoseLeavesOnlyTheRegionToTheUser) {
  const OpenedInstaller installer({});
  setenv("LANGUAGE", "de_AT", 1);
  gLanguageCode = kFrench;
  gRegionCode = kNotChosen;  // a test before this one in the process may have chosen it
  ChooseLanguageAndRegion();
  // The preset language stays French although the list says German; it is merely turned into its
  // ID.
  EXPECT_EQ(gLanguageCode, kFrenchID);
  EXPECT_EQ(gRegionCode, 92);
}

// The locale's variables as they were, put back at the end of a test that changes them.
class SavedLocale {
 public:
  SavedLocale() {
    for (const char* name : kNames) {
      // The text is copied at once, since a later setenv may invalidate the pointer. A variable
      // that is unset is kept apart from one that is empty, because the destructor restores them
      // differently.
      const char* value = getenv(name);
      values_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedLocale() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (values_[i])
        setenv(kNames[i], values_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }

 private:
  // The values are stored in this order, and the destructor pairs them by index.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> values_;
};

TEST(Language, FallsBackOnTheSystemsLocaleForWhatNothingElseGave) {
  const OpenedInstaller installer({});
  // Has to come before the first setenv below, or it would save a case's values.
  const SavedLocale saved;
  constexpr int kGerman = 2;
  constexpr int kAustria = 92;
  // LC_ALL goes before LC_MESSAGES and that before LANG, and an empty one counts as unset. The
  // locale fills in just what is still open: de_CH adds region 19 to a preset German, and fr_FR
  // adds the language to a preset region. In the last case the list has already given a region, so
  // the system's fr_CA changes nothing.
  const struct {
    const char *list, *all, *messages, *lang;
    int presetLanguage, presetRegion, language, region;
  } cases[] = {
      {"xx", "", "", "de_DE.UTF-8", kNotChosen, kNotChosen, 2, 3},
      {"xx:zh_HK", "", "nl_BE.UTF-8", "de_DE.UTF-8", kNotChosen, kNotChosen, 4, 6},
      {"xx", "it_CH", "nl_BE", "de_DE", kNotChosen, kNotChosen, 3, 36},
      {"xx", "", "", "yy_ZZ.UTF-8", kNotChosen, kNotChosen, 0, 0},
      {"xx", "", "", "de_CH.UTF-8", kGerman, kNotChosen, kGerman, 19},
      {"xx", "", "", "C.UTF-8", kGerman, kNotChosen, kGerman, 0},
      {"xx", "", "", "fr_FR.UTF-8", kNotChosen, kAustria, 1, kAustria},
      // A French Canadian system makes the run French even over external code's choice.
      {"xx", "", "", "fr_CA.UTF-8", kGerman, kNotChosen, 1, 11},
      {"de_AT", "", "", "fr_CA.UTF-8", kGerman, kNotChosen, kGerman, kAustria},
  };
  for (const auto& c : cases) {
    setenv("LANGUAGE", c.list, 1);
    setenv("LC_ALL", c.all, 1);
    setenv("LC_MESSAGES", c.messages, 1);
    setenv("LANG", c.lang, 1);
    gLanguageCode = c.presetLanguage;
    gRegionCode = c.presetRegion;
    // Called without Localize, which would reset the preset codes.
    ChooseLanguageAndRegion();
    EXPECT_EQ(std::pair(CurrentLanguage(), gRegionCode), std::pair(c.language, c.region))
        << c.list << " " << c.all << " " << c.messages << " " << c.lang;
  }
}

TEST(Language, IsTypedWhenControlAndAltAreHeldAtTheStart) {
  TestMachine machine;
  const Archive archive = Archive().File("App/Read Me", "text").ID(1).File("App/German").Languages({2});
  machine.Write(Bundle(archive).Translate(Translation(kFrench).FileName(1, "\xCB lire")));
  RealDisplay display;
  // The keys have to be down before the process starts, because it looks at them then.
  display.Hold("ctrl+alt");
  RunningInstaller installer = machine.Start(TestMachine::kBundle, {.display = display.name()});
  display.AwaitWindow(kLanguageDialogHeight);
  // Released before typing, as the digits would otherwise arrive with the modifiers.
  display.LetGo("ctrl+alt");
  for (const char* key : {"0", "a", "1", "0", "3"}) display.Press(key);  // a letter is passed over
  EXPECT_EQ(installer.Wait().status, 0);
  // The byte 0xCB is À in Mac OS Roman, so this also shows the conversion to UTF-8. The German
  // file is left out because French was typed.
  EXPECT_THAT(machine.List("App"), testing::ElementsAre("À lire"));
}

TEST(Localization, TranslatesNamesPackagesDisksAndSettings) {
  Archive archive = Archive().File("One").ID(1).File("Two").ID(2).LongName("Long two").File("Three").ID(3);
  archive.File("Fixed").ID(4).With(
      [](FileItemRec& file) { file.shadowFlags.Set(ShadowFlag::kNotLocalized); });
  archive.Package("Extras").Description("More").Separator().Disk("First").Disk("Second");
  Translation french(kFrench);
  // Besides plain names, these cover a translation given out of order, one that is too long, an
  // empty one, one for an item marked as not localized, and an ID that no item has.
  french.FileName(2, "Deux")
      .FileName(1, std::string(33, 'u'))
      .FileName(3, "")
      .FileName(4, "Fixe")
      .FileName(99, "Rien");
  // Package numbers are 100 plus the index, so 101 is "Extras" and 102 the separator, which must
  // remain one.
  french.LongName(3, "Le long trois").LongName(4, "Fixe").Package(101, "Options").Package(102, "Trait");
  // Disks have no IDs and go by position: the empty first entry keeps "First", and the third has
  // no disk to go to.
  french.Disk("").Disk("Second disque").Disk("De trop").DefaultLocationName(std::string(40, 'd'));
  french.LogName("Journal").InstallFolderName("Dossier").EasyText("Simple").UninstallText("Retirer");
  const OpenedInstaller installer(Bundle(archive).Translate(french));

  // The bundle has no German translation, so the names stay as they are.
  Localize(installer, "de");
  EXPECT_EQ(gfFiles[1].name, "Two");

  Localize(installer);
  // Names are cut to 31 characters.
  EXPECT_EQ(gfFiles[0].name, std::string(31, 'u'));
  EXPECT_EQ(gfFiles[1].name, "Deux");
  EXPECT_EQ(gfFiles[2].name, "Three");
  EXPECT_EQ(gfFiles[3].name, "Fixed");
  // "Long two" gave way to "Deux", as the file got a new name but no new long one. "Three" had no
  // long name, so its translation is appended at index 1.
  EXPECT_THAT(gFriendlyHdl, testing::ElementsAre("Deux", "Le long trois"));
  EXPECT_EQ(gfFiles[2].friendlyIndex, 1);
  EXPECT_EQ(gPackages[1].name, "Options");
  // An empty description replaces "More", whereas an empty file name leaves the old one.
  EXPECT_EQ(gPackages[1].description, "");
  EXPECT_TRUE(gPackages[2].IsSeparator());
  EXPECT_EQ(gArcDiskHdl[0].diskName, "First");
  EXPECT_EQ(gArcDiskHdl[1].diskName, "Second disque");
  EXPECT_EQ(gDefInstallLoc.name, std::string(31, 'd'));
  EXPECT_EQ(gInstallType.logFileName, "Journal");
  EXPECT_EQ(gInstallFolderName, "Dossier");
  EXPECT_EQ(gPBExtern.easyText.text(), "Simple");
  EXPECT_EQ(gPBExtern.uninstallText.text(), "Retirer");
}

TEST(Localization, WritesANameIntoNoSlotThatIsNotOne) {
  const std::string options(8, 'o');  // a sub-launch's options
  Archive archive = Archive().File("One").ID(1).LongName("Long one").File("Two").ID(2).LongName("Long two");
  archive.SubLaunch("Child.app", AsBytes(options)).ID(3);
  Translation french(kFrench);
  french.FileName(1, "Un").LongName(2, "Le long deux").FileName(3, "Enfant.app");
  const OpenedInstaller installer(Bundle(archive).Translate(french));
  Str255 actionSlot;
  Localize(installer, "fr", [&] {
    // For a sub-launch, the friendly index leads to its options and not to a name. The slot is
    // copied after loading, so that the comparison below can show that it was left alone.
    actionSlot = gFriendlyHdl[gfFiles[2].friendlyIndex];
    // Far past the three slots, so neither file has a long name that may be written to.
    gfFiles[0].friendlyIndex = gfFiles[1].friendlyIndex = 1000;
  });
  EXPECT_EQ(gfFiles[0].name, "Un");
  // The new long name is appended after the three existing slots and the file is pointed at it.
  EXPECT_EQ(gfFiles[1].friendlyIndex, 3);
  EXPECT_EQ(gfFiles[2].name, "Enfant.app");
  // "Long one" stays too, because no valid index leads to it any more.
  EXPECT_THAT(gFriendlyHdl, testing::ElementsAre("Long one", "Long two", actionSlot, "Le long deux"));
}

TEST(Localization, TranslatesEveryKindOfAction) {
  using enum ActionKind;
  // The name, the second name and the texts in the catalog's order.
  const std::pair<ActionKind, const char*> cases[] = {
      {kDelete, "nom,,texte"},           {kMove, "nom,,texte"},         {kFind, "nom,,texte"},
      {kDockOrLogin, "nom,,texte"},      {kRename, "nom,second,texte"}, {kMakeAlias, "nom,second,texte"},
      {kCopy, "nom,second,texte"},       {kSubLaunch, "nom,"},          {kTestPermissions, "nom,"},
      {kLaunchURL, ",,texte"},           {kUnixScript, ",,texte"},      {kMessage, ",,un,deux,texte"},
      {kEditText, "nom,,un,deux,texte"},
  };
  Archive archive;
  Translation french(kFrench);
  for (const auto& [kind, expected] : cases) {
    // The kind also serves as the ID, which gives each action its own.
    archive.Action(kind).ID(int(kind));
    // The entry for ID 99 comes first and matches no item; an x in the result would mean it had
    // been used.
    french.Action(kind, 99, {"x", "x", "x", "x", "x"})
        .Action(kind, int(kind), {"nom", "second", "texte", "un", "deux"});
  }
  const OpenedInstaller installer(Bundle(archive).Translate(french));
  Localize(installer);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string texts = gfFiles[i].name.str() + ',' + gfFiles[i].secondName.str();
    // TextFields gives the fields that hold texts for this kind, so a kind without texts adds
    // nothing here.
    for (const BeU32* field : gfFiles[i].TextFields()) texts += ',' + std::string(Handle(*field).text());
    EXPECT_EQ(texts, cases[i].second) << int(cases[i].first);
  }
}

TEST(Localization, KeepsWhatIsLeftEmptyAndPassesOverEntriesOfAnotherKind) {
  const ActionTranslation onlyOK = {.text1 = "Oui"};
  Translation french(kFrench);
  // The same message entry is aimed at a message, a file and a deletion, and it fits just the
  // first.
  for (const int id : {1, 2, 3}) french.Action(ActionKind::kMessage, id, onlyOK);
  Archive archive = Archive().Message("Sure?", "Yes").ID(1).File("F").ID(2).Type("TEXT"_os, 0);
  const OpenedInstaller installer(Bundle(archive.Delete("D").ID(3).MatchType("APPL"_os)).Translate(french));
  Localize(installer);
  EXPECT_EQ(gfFiles[0].okTitle().text(), "Oui");
  // The entry gives no main text, so the original one remains.
  EXPECT_EQ(gfFiles[0].actionText().text(), "Sure?");
  // The types of the other two items would show it if a message's text were written into their
  // records.
  EXPECT_EQ(gfFiles[1].fileType, "TEXT"_os);
  EXPECT_EQ(gfFiles[2].fileType, "APPL"_os);
}

TEST(Localization, TakesOnlyTheWholeRecordsOfResourcesThatAreCutShort) {
  Translation french(kFrench);
  french.FileName(1, "Un").FileName(2, "Deux").Package(100, "Simple").LogName("Journal");
  french.Action(ActionKind::kUnixScript, 3, {.text = "trois"})
      .Action(ActionKind::kUnixScript, 4, {.text = "quatre"});
  Bundle bundle(Archive().File("One").ID(1).File("Two").ID(2).Script("three").ID(3).Script("four").ID(4));
  for (const Resource& resource : french.Resources()) {
    // Without its last byte, a resource loses its last record and keeps those before it: file 1
    // and script 3 are translated, file 2 and script 4 are not. A resource with a single record,
    // like the package's, has no effect at all.
    bundle.Resource(resource.type, resource.id, ByteSpan(resource.data).first(resource.data.size() - 1));
  }
  const OpenedInstaller installer(bundle);
  Localize(installer);
  EXPECT_EQ(gfFiles[0].name, "Un");
  EXPECT_EQ(gfFiles[1].name, "Two");
  EXPECT_EQ(gfFiles[2].actionText().text(), "trois");
  EXPECT_EQ(gfFiles[3].actionText().text(), "four");
  EXPECT_EQ(gPackages[0].name, "Easy Install");
  EXPECT_EQ(gInstallType.logFileName, "Install Log");
}

TEST(Localization, PutsTheLocalizedFileBeforeTheStockResources) {
  ResourceMap localized;
  // A string list starts with the number of its strings, here one.
  localized.Add({"STR#"_os, 1020, ByteWriter().U16(1).String("Bienvenue").bytes()});
  Bundle bundle;
  // The translation's own 'tDat' resource is taken out, so the localized file has to do without
  // it.
  bundle.Translate(Translation(kFrench).LocalizedFileIn("fr")).WithoutResource("tDat"_os, kFrenchID);
  const OpenedInstaller installer(bundle.File("Resources/fr/Localized.rsrc", AsText(*localized.Serialize())));
  Localize(installer);
  // The localized file is searched first, but it holds just this list; 1021 still comes from the
  // stock resources.
  EXPECT_EQ(GetIndString(1020, 1), "Bienvenue");
  EXPECT_FALSE(GetIndString(1021, 1).empty());
  // The catalog's own resources must still be found after the other file has been opened.
  EXPECT_TRUE(MyGet1Resource("CALL"_os, 1000));
  EXPECT_EQ(gCopyRightLanguage, kFrench);
}

TEST(Localization, InstallsUnderTranslatedNamesButNotWithoutItsLocalizedFile) {
  TestMachine machine;
  setenv("LANGUAGE", "fr_FR", 1);
  const Archive archive = Archive().File("App/Read Me", "text").ID(1).File("App/German").Languages({2});
  Translation french = Translation(kFrench).FileName(1, "\xCB lire");
  // Copied before LocalizedFileIn is called on it below, since that changes the object, and french
  // must go on without the file.
  Translation withMissingFile = french;

  // This translation names a localized file that the bundle does not have. The failure must come
  // before anything is installed, and it is tested first because the second run creates the
  // folder.
  EXPECT_EQ(machine.Install(Bundle(archive).Translate(withMissingFile.LocalizedFileIn("fr"))).status, 1);
  EXPECT_FALSE(machine.Exists("App"));
  EXPECT_EQ(machine.Install(Bundle(archive).Translate(french)).status, 0);
  EXPECT_THAT(machine.List("App"), testing::ElementsAre("À lire"));
}

}  // namespace
