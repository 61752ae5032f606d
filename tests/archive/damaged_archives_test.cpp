// The real executable meets archives that are damaged at random, with no catalog CRC to keep the damage out.
// Each number always gives the same damage. For a longer run than the usual one:
//
//     DAMAGED_FIRST=0 DAMAGED_COUNT=1000 build/tests/archive_tests --gtest_filter='DamagedArchives.*'
#include <gmock/gmock.h>

#include <random>

#include "actions/edit_text.h"
#include "platform/files/folders.h"
#include "support/bundle_writer.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUsualCount = 60;
// The doubled "@" lets Damage tell this name from the two-character ones, as it has room for
// longer replacements.
constexpr std::string_view kLongName = "@@ a name that is too long for its field";

Bytes Fork(ResID id) {
  ResourceMap map;
  map.Add({"TEXT"_os, id, ToBytes("resource")});
  return *map.Serialize();
}

// Every short name is "@" and a letter, so that damage can find names and make one into another.
// Its links lead out of the machine by relative paths, so that its bytes, and so its damage, are the same on
// every machine.
Archive SoundArchive(const fs::path& /*outside*/) {
  std::string numbers;
  // A fixed text, so the compressed data is the same in each run. The largest square, 19999 *
  // 19999 = 399960001, still fits an int.
  for (int i = 0; i < 20000; ++i) numbers += std::to_string(i * i % 1009) + ' ';

  Archive archive;
  archive.Package("Outer").Package("Inner", 1).Checked().Separator(true).Package("Other");
  // From inside @a, two levels up is the folder that holds the machine's root, where InstallSafely
  // puts "outside".
  archive.Link("@a/@k", "../../outside").Link("@a/@l", "../../outside/@f");
  archive.File("@a/@f", numbers).ID(1).ResourceFork(Fork(128)).Type("TEXT"_os, "ttxt"_os).In({0, 2});
  archive.File("@a/@b/@f", "1").Stored().File("@a/@b/@c/@f", "2").Combined().File("@a/@b/@g", "3").Combined();
  archive.File("@a/@h").ResourceFork(Fork(129)).MergeInto(1);
  archive.File("@a/" + std::string(kLongName) + "/@f", "4").Option(FileOption::kLock);
  archive.Folder("@s").ID(2).Shadow().File("@s/@f", "5").Folder("@t").CopyOf(2);
  archive.File("@u", "6").ID(3).Shadow().File("@v", "6").CopyOf(3).File("@p", "7").At(2, 4);
  // V becomes "@w", so the test of entry 4 succeeds and the file "%V%" that depends on it is
  // installed.
  archive.SetVariable("V", "@w")
      .TestVariable("V", VariableTest::kEqual, "@w")
      .ID(4)
      .File("%V%", "8")
      .IfSucceeded(4);
  // The jump to ID 5 passes over @x and lands on the Find.
  archive.GoTo(5).File("@x", "9").Find("@a/@f", "V").ID(5);
  archive.EditText("@a/@b/@f", int(EditMode::kAppend), {}, "%V%").Rename("@a/@b/@g", "@r");
  archive.Copy("@a/@b", MoveCode::kCurrentFolder, "@d").Target(TargetKind::kFolder);
  archive.MakeAlias("@a/@f", MoveCode::kCurrentFolder, "@e").Move("@a/@m", MoveCode::kTrash).Delete("@a/@o");
  // Damage looks for names and tags as plain bytes, so the catalog must not be compressed. With
  // its CRC at 0, spoiled bytes reach the reader instead of being refused at once.
  return archive.PlainCatalog().WithSegmentHeaders([](SegmentHeader& header) { header.catalogCRC = 0; });
}

// Changes an archive's bytes by a random sequence that the number seeds. The constructor first
// records where names and entries lie, then applies one to eight changes aimed mostly at entry
// headers, and last disarms the actions that would start a program. The finished archive is read
// through bytes().
class Damage {
 public:
  Damage(std::string archive, int number) : bytes_(std::move(archive)), random_(number) {
    const size_t catalog = RecordFrom<SegmentHeader>(AsBytes(bytes_)).catalogOffset;
    for (size_t at = catalog; (at = bytes_.find('@', at + 1)) != bytes_.npos;) names_.push_back(at);
    // Both entry tags, FKWT and DKWT, end in "KWT", so the entry starts one byte before the match.
    for (size_t at = catalog; (at = bytes_.find("KWT", at + 2)) != bytes_.npos;) entries_.push_back(at - 1);

    for (size_t left = 1 + Below(8); left > 0; --left) {
      // Of 16 draws, one spoils a byte at any place from allStored on, three spoil a name, and
      // twelve spoil a field in an entry's header behind its tag.
      const size_t kind = Below(16);
      if (kind == 0) {
        Spoil(offsetof(SegmentHeader, allStored) + Below(bytes_.size()));  // more segments would start a copy
      } else if (kind < 4) {
        SpoilName();
      } else {
        Spoil(Pick(entries_) + sizeof(OSType) + Below(sizeof(CentralFileHeader)));
      }
    }
    // About one archive in fifty is cut to a random length, possibly to nothing.
    if (Below(50) == 0) bytes_.resize(Below(bytes_.size()));
    // Has to come last, since any change above may have turned an entry's kind into one that runs
    // a program.
    KeepFromRunningPrograms();
  }

  const std::string& bytes() const { return bytes_; }

 private:
  // A plain remainder instead of a standard distribution, whose results may differ between
  // libraries for the same seed. The limit must not be 0, so Pick needs a list that is not empty.
  size_t Below(size_t limit) { return random_() % limit; }
  template <typename T>
  T Pick(const std::vector<T>& choices) {
    return choices[Below(choices.size())];
  }

  // Drops a change that would run past the end and otherwise replaces byte for byte. The length
  // stays the same, so the recorded positions remain valid.
  void Put(size_t at, std::string_view bytes) {
    if (at + bytes.size() <= bytes_.size()) bytes_.replace(at, bytes.size(), bytes);
  }

  void Spoil(size_t at) {
    // Candidates are any byte, a number from 0 to 19, and the present byte with one bit flipped.
    // The position may lie past the end, so it is wrapped for reading; Put then drops the write.
    const char any = random_(), small = Below(20), flipped = bytes_[at % bytes_.size()] ^ 1 << Below(8);
    Put(at, Pick<std::string>({{any}, {small}, {flipped}, "\xFF\xFF\xFF\xFF", "\x7F\xFF", {0, 0, 0, 0}}));
  }

  void SpoilName() {
    const size_t at = Pick(names_);
    // Only the long name starts with "@@", and only it has room for these longer strings.
    if (bytes_[at + 1] == '@')
      return Put(at, Pick<std::string>({"../../../../", "/../../", "::::::", "@k/"}));
    // Two bytes each, the size of a short name. "@k" is listed twice, so the link that leads to
    // the outside folder comes up more often than the other names.
    Put(at, Pick<std::string>({"..", "./", "::", "/@", "._", {'.', 0}, "@k", "@k", "@l", "@a", "@f"}));
  }

  // To run what it names is such an action's job, and no test can answer for the outcome.
  void KeepFromRunningPrograms() {
    for (const size_t entry : entries_) {
      const size_t at = entry + offsetof(CentralFileHeader, kindOrOptions);
      // Entries were recorded in ascending order, so once one lies beyond a shortened end, all
      // later ones do too.
      if (at >= bytes_.size()) return;
      if (ActionKind(bytes_[at]) == ActionKind::kUnixScript) bytes_[at] = char(ActionKind::kNothing);
      if (ActionKind(bytes_[at]) == ActionKind::kSubLaunch) bytes_[at] = char(ActionKind::kTestPermissions);
    }
  }

  std::string bytes_;
  std::mt19937 random_;
  std::vector<size_t> names_, entries_;
};

// `make` is given a folder outside the machine, with the file "@f" in it. Gives the exit status.
int InstallSafely(const std::function<Archive(const fs::path& outside)>& make,
                  std::optional<int> damage = {}) {
  // The three files are what the archive's actions need: one to replace, one to move to the trash
  // and one to delete.
  TestMachine machine({{"@a/@f", "old"}, {"@a/@m", "moved"}, {"@a/@o", "deleted"}});
  machine.Put("../outside/@f", "untouched");
  const TestMachine::State outside = machine.Snapshot("../outside");
  const fs::path scratch = machine.root().parent_path();
  machine.Write(Bundle(make(scratch / "outside")).Variable("V").Location(2, kPreferencesFolderType).Log());
  const std::string path = std::string(TestMachine::kBundle) + "/Contents/InstallerData/Installer.data";
  // Damages the file as written, after the bundle is complete, so nothing recomputes its contents
  // afterwards.
  if (damage) machine.Put(path, Damage(machine.Read(path), *damage).bytes());

  const RunResult result = machine.Run(TestMachine::kBundle);
  // The installer itself ends with 0 or 1. Any other status means that it crashed or was stopped.
  EXPECT_THAT(result.status, testing::AnyOf(0, 1)) << result.errors;
  EXPECT_THAT(result.errors, testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
  EXPECT_TRUE(result.status == 0 || !result.errors.empty()) << "It failed without a word.";
  EXPECT_EQ(machine.Snapshot("../outside"), outside);
  // The snapshot covers only the outside folder. This finds anything new beside the machine, where
  // only its root, "outside" and the files of errors belong.
  for (const fs::path& item : fs::directory_iterator(scratch)) {
    EXPECT_TRUE(item == machine.root() || item.filename() == "outside" || item.extension() == ".errors")
        << item;
  }
  return result.status;
}

int Setting(const char* name, int usual) { return getenv(name) ? atoi(getenv(name)) : usual; }

TEST(DamagedArchives, EndWithoutACrashAHangOrAWriteOutsideTheMachine) {
  // The undamaged archive must install first; otherwise the failures that follow would say nothing
  // about the damage.
  ASSERT_EQ(InstallSafely(SoundArchive), 0);
  const int first = Setting("DAMAGED_FIRST", 0), count = Setting("DAMAGED_COUNT", kUsualCount);
  int refused = 0;
  for (int number = first; number < first + count; ++number) {
    SCOPED_TRACE("damage number " + std::to_string(number));
    // The status is 1 for a refused install, so the sum is the number of refusals.
    refused += InstallSafely(SoundArchive, number);
  }
  std::cout << refused << " of " << count << " installs failed\n";
}

// What chance seldom comes upon.
TEST(HostileArchives, ReachNothingThroughLinksOrNames) {
  using Addition = Archive& (*)(Archive&);
  const std::pair<const char*, Addition> cases[] = {
      {"a folder over a link",
       [](Archive& a) -> Archive& {
         return a.Folder("Out").Replace(ReplaceRule::kNever).File("Out/@f", "x");
       }},
      {"a file over a link", [](Archive& a) -> Archive& { return a.File("Link", "x").Mode(0777); }},
      {"a merge into a link",
       [](Archive& a) -> Archive& { return a.File("Link").ResourceFork(Fork(1)).MergeInto(1); }},
      {"an edit of a link",
       [](Archive& a) -> Archive& {
         return a.EditText("Link", int(EditMode::kAppend), {}, "x").Flag(ActionFlag::kIncludeAliases);
       }},
      {"an edit of a link's entry",
       [](Archive& a) -> Archive& {
         return a.EditText("Link", int(EditMode::kAppend), {}, "x").TargetOf(1);
       }},
      {"a deletion behind a link", [](Archive& a) -> Archive& { return a.Delete("Out/@f"); }},
      {"a deletion above the root",
       [](Archive& a) -> Archive& { return a.Delete("Link").TargetOf(1).LevelsUp(3); }},
      {"a folder named ..", [](Archive& a) -> Archive& { return a.File("../outside/@f", "x"); }},
      {"a path for a name", [](Archive& a) -> Archive& { return a.File("F", "x").Named("../outside/@f"); }},
      {"a path for a long name",
       [](Archive& a) -> Archive& { return a.File("F", "x").LongName("../outside/@f"); }},
      {"a path with colons", [](Archive& a) -> Archive& { return a.File("F", "x").Named("::outside:@f"); }},
      {"a path for a new name",
       [](Archive& a) -> Archive& { return a.File("F").Rename("F", "../outside/@f"); }},
      {"a link for a resource fork",
       [](Archive& a) -> Archive& { return a.Link("._F", "../outside/@f").File("F").ResourceFork(Fork(1)); }},
      {"a link for the log",
       [](Archive& a) -> Archive& { return a.Link("Install Log", "../outside/@f").File("F"); }},
      {"a link for a standard folder",
       [](Archive& a) -> Archive& {
         // From home/user, three levels up is the folder that holds the root, so the link leads to
         // "outside". Location 2 is the preferences folder, and the file sent there must not pass
         // through the link.
         return a.Link("home/user/.config", "../../../outside").File("@f", "x").At(2, 4);
       }},
  };
  for (const auto& [what, add] : cases) {
    SCOPED_TRACE(what);
    // The status is ignored, since refusing and finishing are both acceptable; the checks in
    // InstallSafely decide. Each case starts with two absolute links: Link, with ID 1, to the
    // outside file, and Out to its folder.
    InstallSafely([add = add](const fs::path& outside) {
      Archive archive = Archive().Link("Link", (outside / "@f").string()).ID(1).Link("Out", outside.string());
      return add(archive);
    });
  }
}

TEST(HostileArchives, CannotJumpInACircleForEver) {
  // GoTo leads back to the entry before it without end, so the installer has to notice the circle
  // and fail with status 1.
  EXPECT_EQ(InstallSafely([](const fs::path&) { return Archive().SetVariable("V", "1").ID(1).GoTo(1); }), 1);
}

}  // namespace
