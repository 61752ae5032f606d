#include <chrono>
#include <cmath>

#include "actions/edit_text.h"
#include "platform/core/text_encoding.h"
#include "platform/files/folders.h"
#include "sample.h"
#include "support/folders.h"

namespace {

constexpr ResID kNoteIcon = 1;

constexpr std::string_view kFolder = "Marrowfen Almanac";
constexpr std::string_view kShortcutName = "Almanac";
constexpr std::string_view kVersion = "2.1";

// Install locations, and the volume selector that puts them in the user's home.
constexpr int kPreferencesLocation = 2;
constexpr int kDesktopLocation = 4;
constexpr int kUserDomainSelector = 4;

enum Requirement { kInFrench, kNotInFrench };

// The setting that says whether a user opened the installer, whoever launched it: its first byte.
constexpr OSType kLaunchOverrideType = "lffo"_os;
constexpr ResID kLaunchOverrideID = 5000;
constexpr std::string_view kOpenedByUser = "\1";

const std::vector<int> kWithProgram = {kEasy, kProgram, kProgramOnly};

constexpr int kFirstCalendarYear = 2000;
constexpr int kLastCalendarYear = 2099;

std::string InFolder(std::string_view path) { return std::string(kFolder) + '/' + std::string(path); }

std::string ProductFile(std::string_view path) {
  return std::string(AsText(ReadHostFile(SampleFolder() / "product" / path)));
}

Archive& AddFile(Archive& archive, std::string_view path) {
  return archive.File(InFolder(path), ProductFile(path));
}

// One line for each day of the year, from the mean length of the moon's cycle.
std::string MoonCalendar(std::chrono::year year) {
  using namespace std::chrono;
  constexpr double kCycleDays = 29.530589;
  constexpr sys_days kNewMoon = 1999y / December / 8;
  constexpr std::array kAdvice = {"sow leaves", "sow fruits", "sow roots", "weed and rest"};
  std::string text;
  for (sys_days day = year / January / 1; year_month_day(day).year() == year; ++day) {
    const year_month_day date = day;
    const double phase = std::fmod((day - kNewMoon).count() / kCycleDays, 1);
    text += std::to_string(unsigned(date.day())) + '.' + std::to_string(unsigned(date.month())) + ".\t" +
            kAdvice[size_t(phase * kAdvice.size())] + '\n';
  }
  return text;
}

void AddPackages(Archive& archive) {
  const auto add = [&](std::string_view name, int level, std::string_view description) -> Archive& {
    return archive.Package(name, level).Description(description).WithPackage([](PackageRec& package) {
      package.infoText = "%VERSION%";
    });
  };
  const auto needsProgram = [](PackageRec& package) { package.checkWhenOn.Set(kProgram); };

  add("Almanac", 0, "The program, which tells you what to sow this month.").Checked();
  archive.WithPackage([](PackageRec& package) { package.uncheckWhenOff.Set(kMoonCalendar); });
  add("Planting Tables", 0, "When to sow, how deep and how far apart.");
  add("Vegetables", 1, "From broad beans to winter marrows.").Checked();
  add("Herbs", 1, "For the kitchen bed and the windowsill.").Checked();
  add("Fruit", 1, "Trees, canes and bushes.");
  add("Orchard", 2, "Apples, pears, plums and quinces.");
  add("Berries", 2, "Currants, raspberries and strawberries.");
  add("Moon Calendar", 0, "A century of sowing by the moon. It needs the Almanac.").WithPackage(needsProgram);
  archive.Separator(true);
  add("Metric Units", 0, "Depths and distances in centimetres.").Checked();
  add("Imperial Units", 0, "Depths and distances in inches.");
  archive.Separator();
  // A translation has no room for the texts around a pick list, so each language has a package of its own.
  const auto addLabels = [&](Requirement language, std::string_view header, std::string_view footer) {
    add("Seed Labels", 0, "Labels to print. You choose among them when the install begins.");
    archive.WithPackage([&](PackageRec& package) {
      package.packageNumber = kLabels;
      package.gestaltMask.Set(language);
      package.listPackage = package.multipleChoice = true;
      package.listHeader = UTF8ToMacRoman(header);
      package.listFooter = UTF8ToMacRoman(footer);
    });
  };
  addLabels(kNotInFrench, "Choose the labels that you would like to print.",
            "You can run the installer again to add others.");
  addLabels(kInFrench, "Choisissez les étiquettes à imprimer.",
            "Vous pourrez en ajouter d’autres plus tard.");
  add("Program Only", 0, "The Almanac alone, without its tables.").InPopup();
}

void AddFiles(Archive& archive) {
  // In every package, the folder would bring them all into the Easy install. It is made whenever it is
  // needed.
  archive.Folder(kFolder).In(kWithProgram);
  AddFile(archive, "almanac").Mode(0755).In(kWithProgram);
  AddFile(archive, "Notes.txt").In(kWithProgram);
  AddFile(archive, "Tables/Vegetables.txt").In({kEasy, kVegetables});
  AddFile(archive, "Tables/Herbs.txt").In({kEasy, kHerbs});
  AddFile(archive, "Tables/Orchard.txt").In({kOrchard});
  AddFile(archive, "Tables/Berries.txt").In({kBerries});
  for (int year = kFirstCalendarYear; year <= kLastCalendarYear; ++year) {
    archive.File(InFolder("Moon Calendar/" + std::to_string(year)), MoonCalendar(std::chrono::year(year)));
    archive.In({kMoonCalendar});
  }
  AddFile(archive, "Labels/Jar.txt").ID(kJarLabel).In({kLabels});
  AddFile(archive, "Labels/Packet.txt").ID(kPacketLabel).In({kLabels});
  AddFile(archive, "Labels/Row Marker.txt").ID(kRowLabel).In({kLabels});
  archive.File(InFolder("Units.txt"), "centimetres\n").In({kEasy, kMetric});
  archive.File(InFolder("Units.txt"), "inches\n").In({kImperial});
}

// The notes end with the place where the program went, and the plug-in's advice.
void SignNotes(Archive& archive) {
  archive.Find(InFolder("almanac"), "PROGRAM").Flag(ActionFlag::kPosixPath).In(kWithProgram);
  archive.EditText(InFolder("Notes.txt"), int(EditMode::kAppend), {},
                   "\nVersion %VERSION%: %PROGRAM%\n%ADVICE%\n");
  archive.In(kWithProgram);
}

// Once the file exists it is the user's, and stays.
void AddPreferences(Archive& archive) {
  archive.File("marrowfen.conf", ProductFile("marrowfen.conf")).At(kPreferencesLocation, kUserDomainSelector);
  archive.Replace(ReplaceRule::kNever).In(kWithProgram);
}

void OfferShortcut(Archive& archive) {
  archive.Message("Would you like a shortcut to the Almanac on your desktop?", "Add Shortcut", "No Thanks");
  archive.With([](FileItemRec& question) { question.finderFlags = kNoteIcon; });
  archive.ID(kShortcutQuestion).Flag(ActionFlag::kReportFailure, false).In({kEasy, kProgram});
  archive.MakeAlias(InFolder("almanac"), MoveCode(kDesktopLocation + kMoveToLocationBias), kShortcutName);
  archive.IfSucceeded(kShortcutQuestion).In({kEasy, kProgram});
  archive.With([](FileItemRec& action) { action.moveVolSelector = kUserDomainSelector; });
}

Archive& DeleteOnUninstall(Archive& archive, std::string_view path) {
  archive.Delete(path).Flag(ActionFlag::kRunOnInstall, false).Flag(ActionFlag::kRunOnUninstall);
  return archive.Flag(ActionFlag::kReportFailure, false).In({});
}

// An uninstall removes the files of the Easy install by itself. These actions see to the rest.
void AddUninstallActions(Archive& archive) {
  for (const char* folder : {"Tables", "Moon Calendar", "Labels"}) {
    DeleteOnUninstall(archive, InFolder(folder)).Target(TargetKind::kFolder);
  }
  DeleteOnUninstall(archive, kShortcutName).SearchIn(SearchLocation(kDesktopLocation + kSearchLocationBias));
  archive.At(int(LocationKind::kInstallFolder), kUserDomainSelector).Flag(ActionFlag::kIncludeAliases);
  archive.Flag(ActionFlag::kNoCatalogSearch);
}

// Two pictures in each language, then a movie that is seen to its end. The numbers are the files' names.
void AddBillboards(Archive& archive) {
  std::vector<IBBRec> records;
  const auto add = [&](int16_t language, std::initializer_list<uint32_t> numbers) {
    for (const uint32_t number : numbers) {
      records.push_back({.pictureID = number, .language = language, .subFolder = "Billboards"});
    }
  };
  add(kDefaultBillboardLanguage, {1, 2, 3});
  add(kFrench, {11, 12, 3});
  archive.Billboards(BillboardMode::kSequence, records, /*waitForMovie=*/true);
}

Archive AlmanacArchive(Attendance attendance) {
  InstallLocHeader applications;
  applications.criteria.Set(Criterion::kApplicationsFolder);

  Archive archive;
  archive.DefaultLocation(applications);
  archive.Code("Season.bundle", 0);
  AddPackages(archive);
  AddFiles(archive);
  SignNotes(archive);
  if (attendance == Attendance::kWizard) OfferShortcut(archive);
  AddUninstallActions(archive);
  AddPreferences(archive);
  if (attendance == Attendance::kWizard) AddBillboards(archive);
  return archive;
}

}  // namespace

Bundle AlmanacInstaller(Attendance attendance) {
  Bundle installer(AlmanacArchive(attendance));
  installer.Info("CFBundleName", "Marrowfen Almanac Installer");
  installer.Variable("VERSION", kVersion).Variable("PROGRAM").Variable("ADVICE");
  installer.Copy("PlugIns/Season.bundle", BuildFolder() / "plug-ins/Season.bundle");
  installer.With([](InstallType& settings) { settings.installStartCodeMask.Set(0); });
  installer.Requirement("InLg"_os, GestaltTest::kEqual, kFrench);
  installer.Requirement("InLg"_os, GestaltTest::kNotEqual, kFrench);
  installer.Location(kPreferencesLocation, kPreferencesFolderType);
  installer.Location(kDesktopLocation, kDesktopFolderType);
  installer.Log(LogLocation::kUserLogs);
  if (attendance == Attendance::kUnattended) return installer;

  installer.Wizard(DestinationMode::kVolumesAndFolder)
      .Set(PrefBit::kOfferUninstall)
      .Set(PrefBit::kListWithItem2);
  installer.Set(OptionBit::kMustScrollLicense);
  // The sample is there to be looked at, so it shows its splash screen and offers the registration in its
  // menu however it was started: `scripts/run`, a shell script, launches it, and would otherwise count as a
  // program that merely runs it.
  installer.Resource(kLaunchOverrideType, kLaunchOverrideID, kOpenedByUser);
  installer.Resources(CompileFolder(SampleFolder() / "resources"));
  installer.Copy(".", SampleFolder() / "Contents");
  AddRegistration(installer);
  return installer;
}
