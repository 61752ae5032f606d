#include "screens/text_screens.h"

#include <gmock/gmock.h>

#include "platform/core/byte_stream.h"
#include "screens/text_documents.h"
#include "support/bundle_writer.h"
#include "support/folders.h"
#include "support/pdf_writer.h"
#include "support/pixels.h"
#include "support/user_driver.h"

namespace {

using testing::HasSubstr;

constexpr ResID kReadMe = 500;
constexpr ResID kLicense = 600;
constexpr ResID kInFrench = 2;
constexpr Point kInText = {200, 400};
constexpr uint32_t kWhite = 0xFFFFFFFF;

Bundle Wizard() { return Bundle(Archive().File("App/Tool", "tool")).Wizard(); }

Bundle& AddDocument(Bundle& bundle, ResID id, const std::string& language, const std::string& file,
                    std::string_view contents) {
  ResourceMap resources;
  resources.Add({"TEXT"_os, id, ByteWriter().String(language).bytes(),
                 language + (id < kLicense ? " ReadMe" : " License")});
  return bundle.Resources(resources).File("Resources/" + language + "/" + file, contents);
}

Bundle WithDocument(ResID id, const std::string& file, std::string_view contents) {
  Bundle bundle = Wizard();
  return AddDocument(bundle, id, "English", file, contents);
}

std::string Clauses(int count) {
  std::string text;
  for (int number = 1; number <= count; ++number) text += "Clause " + std::to_string(number) + ".\n";
  return text;
}

std::string Fixture(const std::string& name) {
  return std::string(AsText(ReadHostFile(SourceFolder() / "tests/platform/media/fixtures" / name)));
}

// The text of the file, with a form feed after each page.
std::string PrintedText(const TestMachine& machine, std::string_view pdf) {
  EXPECT_EQ(
      system(
          ("pdftotext '" + machine.Path(pdf).string() + "' '" + machine.Path("text").string() + "'").c_str()),
      0);
  return machine.Read("text");
}

std::string Print(UserDriver& user, const TestMachine& machine) {
  user.Click("Print…");
  user.ChoosePath(machine.Path("printed.pdf"));
  user.Settle();
  return PrintedText(machine, "printed.pdf");
}

TEST(LicenseScreen, AsksOnceAndOnlyAcceptGoesOn) {
  TestMachine machine;
  machine.Write(WithDocument(kLicense, "License.txt", "Be kind."));
  UserDriver user(machine);
  for (const uint8_t key : {kReturnCharCode, kEscapeCharCode}) {
    user.Click("Continue");
    user.WaitFor("Do you accept");
    user.Press(key);
    EXPECT_EQ(user.Front(), gLicenseDialog);
  }
  user.Click("Continue");
  user.Click("Accept");
  user.Click("Back");
  EXPECT_EQ(user.Front(), gLicenseDialog);
  user.Press(kEnterCharCode);
  user.WaitFor("Choose What to Install");
  EXPECT_THAT(machine.List(TestMachine::kHome), testing::Not(testing::Contains(HasSubstr("Documents"))));
}

TEST(LicenseScreen, ShowsAndMustBeReadThoughTheUserHasNowhereToWrite) {
  TestMachine machine({{"home/user/Documents", "not a folder"}});
  machine.Write(WithDocument(kLicense, "License.txt", Clauses(100)).Set(OptionBit::kMustScrollLicense));
  UserDriver user(machine);
  EXPECT_FALSE(user.IsEnabled("Continue"));
  user.Press(kEndCharCode);
  EXPECT_TRUE(user.IsEnabled("Continue"));
  EXPECT_THAT(Print(user, machine), HasSubstr("Clause 100."));
}

TEST(LicenseScreen, EachLanguageMustBeReadToItsEndUntilOneIsAccepted) {
  Bundle bundle = WithDocument(kLicense, "License.txt", Clauses(100));
  AddDocument(bundle, kLicense + kInFrench, "French", "License.txt", Clauses(30));
  bundle.Resource("BtnT"_os, 1002,
                  ByteWriter()
                      .U16(6)
                      .Zeros(4)
                      .String("D\xD5"
                              "accord")
                      .String("Non")
                      .bytes());
  TestMachine machine;
  machine.Write(bundle.Set(OptionBit::kMustScrollLicense));
  UserDriver user(machine);

  user.Press(kReturnCharCode);
  user.Press(kPageDownCharCode);
  EXPECT_EQ(user.Front(), gLicenseDialog);
  EXPECT_FALSE(user.IsEnabled("Continue"));
  const Rect area = GetDialogItem(gLicenseDialog, kTextContentItem).rect;
  user.Drag({area.top + 125, area.right - 13}, {area.bottom, area.right - 13});  // the scroll bar's knob
  EXPECT_TRUE(user.IsEnabled("Continue"));

  const ControlRef popup = FindControl(gLicenseDialog, {area.top + 17, area.left + 101});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetControlBounds(popup), (Rect{area.top + 7, area.left + 100, area.top + 27, area.left + 300}));
  user.Screenshot("license-languages");
  user.Choose("French");
  user.TurnWheel(kInText, -2);
  EXPECT_FALSE(user.IsEnabled("Continue"));
  user.TurnWheel(kInText, -20);
  user.Click("Continue");
  user.Click("D’accord");
  user.Click("Back");
  user.Choose("English");
  EXPECT_TRUE(user.IsEnabled("Continue"));
}

TEST(ReadMeScreen, PrintsEveryLineOfTheUsersLanguageOnce) {
  Bundle bundle = WithDocument(kReadMe, "ReadMe.txt", "Hello");
  AddDocument(bundle, kReadMe + kInFrench, "French", "ReadMe.txt", "Été\n" + Clauses(120));
  bundle.File("Resources/French/ReadMe.pdf", PdfWithPages({""})).Translate(Translation(1));
  TestMachine machine;
  setenv("LANGUAGE", "fr", 1);
  machine.Write(bundle);
  UserDriver user(machine);

  std::string text = Print(user, machine);
  EXPECT_GE(std::erase(text, '\f'), 3);
  for (size_t at = 0; (at = text.find("\n\n")) != text.npos;) text.erase(at, 1);
  EXPECT_EQ(text, "Été\n" + Clauses(120));
}

TEST(ReadMeScreen, ShowsTheRichTextOfAWordProcessor) {
  TestMachine machine;
  machine.Write(WithDocument(kReadMe, "ReadMe.rtfd/TXT.rtf", Fixture("word_processor.rtf")));
  UserDriver user(machine);
  user.Screenshot("word-processor");
  EXPECT_THAT(Print(user, machine), HasSubstr("“Crème brûlée” — 5 € · Привет · Ελλάδα"));
}

TEST(ReadMeScreen, APackageShowsItsOwnPicturesAndNoOthers) {
  std::string text = "{\\rtf1 ";
  for (const char* name : {"été.png", "missing.png", "../outside.png", "link.png", "été.png"}) {
    text += std::string("{{\\NeXTGraphic ") + name + " \\width10 \\height10\n}\xAC}\\par ";
  }
  const std::string picture = Fixture("colors.png");
  Bundle bundle = WithDocument(kReadMe, "ReadMe.rtfd/TXT.rtf", text + "}");
  bundle.File("Resources/English/ReadMe.rtfd/été.png", picture)
      .File("Resources/English/outside.png", picture);
  TestMachine machine;
  machine.Write(bundle);
  machine.PutLink(std::string(TestMachine::kBundle) + "/Contents/Resources/English/ReadMe.rtfd/link.png",
                  "../outside.png");

  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    TextScreenRec screen = {.dialog = gReadMeDialog, .isReadMe = true, .textID = kReadMe};
    ASSERT_TRUE(GetDisplayData(screen));
    EXPECT_EQ(ToUTF8(screen.textObject->text()),
              "\uFFFC\r[missing.png]\r[../outside.png]\r[link.png]\r\uFFFC");
  });
}

TEST(ReadMeScreen, APackageWhosePicturesLeaveNoTextShowsNothing) {
  TestMachine machine;
  machine.Write(WithDocument(kReadMe, "ReadMe.rtfd/TXT.rtf",
                             "{\\rtf1 {\\info {{\\NeXTGraphic a.png \\width10 \\height10\n}\xAC}}}"));
  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    TextScreenRec screen = {.dialog = gReadMeDialog, .isReadMe = true, .textID = kReadMe};
    EXPECT_FALSE(GetDisplayData(screen));
    EXPECT_FALSE(screen.textObject);
    EXPECT_EQ(screen.documentSpec.value_or(FSSpec()).name.str(), "ReadMe.rtfd");
  });
}

TEST(ReadMeScreen, KeepsTheDocumentFoundLastForALanguageThatHasNone) {
  Bundle bundle = WithDocument(kReadMe, "ReadMe.txt", "Hello");
  ResourceMap resources;
  resources.Add({"TEXT"_os, kReadMe + kInFrench, ByteWriter().String("French").bytes(), "French ReadMe"});
  TestMachine machine;
  machine.Write(bundle.Resources(resources));
  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    TextScreenRec screen = {.dialog = gReadMeDialog, .isReadMe = true, .textID = kReadMe};
    ASSERT_TRUE(GetDisplayData(screen));
    screen.textID = kReadMe + kInFrench;
    EXPECT_FALSE(GetDisplayData(screen));
    EXPECT_FALSE(screen.textObject);
    EXPECT_EQ(screen.documentSpec.value_or(FSSpec()).name.str(), "ReadMe.txt");
  });
}

// Without a folder's name only the Resources folder itself counts; a named one is looked up as the bundle
// looks up its resources, in the folders of the languages too. A package may lie outside the named folder.
TEST(ReadMeScreen, FindsItsDocumentWhereItsResourceSays) {
  const struct {
    const char* folder;
    std::vector<const char*> files;  // in Resources
    const char* found;
  } kCases[] = {
      {"", {"ReadMe.pdf", "ReadMe.txt"}, "ReadMe.txt"},
      {"", {"en.lproj/ReadMe.txt"}, nullptr},
      {"Docs", {"en.lproj/Docs/ReadMe.pdf"}, "ReadMe.pdf"},
      {"Docs", {"ReadMe.rtfd/TXT.rtf"}, "ReadMe.rtfd"},
  };
  for (const auto& [folder, files, found] : kCases) {
    Bundle bundle = Wizard();
    ResourceMap resources;
    resources.Add({"TEXT"_os, kReadMe, ByteWriter().String(folder).bytes(), "English ReadMe"});
    bundle.Resources(resources);
    for (const std::string file : files) {
      bundle.File("Resources/" + file, file.ends_with(".pdf") ? PdfWithPages({""}) : "Read me.");
    }
    TestMachine machine;
    machine.Write(bundle);
    UserDriver user(machine);
    user.Settle();
    user.Do([&] {
      TextScreenRec screen = {.dialog = gReadMeDialog, .isReadMe = true, .textID = kReadMe};
      EXPECT_EQ(GetDisplayData(screen), found != nullptr) << files.front();
      EXPECT_EQ(screen.documentSpec ? screen.documentSpec->name.str() : "", found ? found : "")
          << files.front();
    });
  }
}

TEST(ReadMeScreen, ScrollsThroughThePagesOfAPdfAndSavesItAsItShips) {
  const std::string pdf = PdfWithPages({"1 0 0 rg 0 0 612 792 re f", "", "0 0 1 rg 0 0 612 792 re f"});
  TestMachine machine;
  machine.Write(WithDocument(kReadMe, "ReadMe.pdf", pdf).Set(OptionBit::kMustScrollReadMe));
  UserDriver user(machine);
  EXPECT_EQ(PixelAt(user.Capture(), kInText), 0xFFFF0000);
  EXPECT_FALSE(user.IsEnabled("Continue"));
  user.Press(kEndCharCode);
  EXPECT_EQ(PixelAt(user.Capture(), kInText), 0xFF0000FF);
  EXPECT_TRUE(user.IsEnabled("Continue"));
  EXPECT_EQ(std::ranges::count(Print(user, machine), '\f'), 3);

  user.Click("Save…");
  user.ChoosePath(machine.Path("Saved.pdf"));
  user.Settle();
  EXPECT_EQ(machine.Read("Saved.pdf"), pdf);

  machine.Remove(std::string(TestMachine::kBundle) + "/Contents/Resources/English");
  user.Click("Save…");
  user.ChoosePath(machine.Path("Again.pdf"));
  user.WaitFor("could not be saved");
}

TEST(ReadMeScreen, ADamagedDocumentLeavesItEmptyAndTheWizardGoesOn) {
  Bundle bundle = WithDocument(kReadMe, "ReadMe.pdf", PdfWithPages({"0 0 612 792 re f"}).substr(0, 100));
  AddDocument(bundle, kLicense, "English", "License.rtfd/TXT.rtf",
              Fixture("word_processor.rtf").substr(0, 7000));
  bundle.File("Resources/Splash.png", Fixture("palette.png").substr(0, 200));
  TestMachine machine;
  machine.Write(bundle.Set(OptionBit::kMustScrollReadMe).Set(OptionBit::kMustScrollLicense));
  UserDriver user(machine);
  user.Click("Continue");
  for (const DialogRef screen : {gReadMeDialog, gLicenseDialog}) {
    ASSERT_EQ(user.Front(), screen);
    EXPECT_EQ(PixelAt(user.Capture(), kInText), kWhite);
    user.Click("Print…");
    user.TurnWheel(kInText, -1);
    user.Press(kEndCharCode);
    user.Click("Continue");
  }
  user.Click("Accept");
  user.WaitFor("Choose What to Install");
}

}  // namespace
