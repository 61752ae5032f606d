// Writes archives for the tests and the sample.
//
//     Archive().File("App/Tool", "bytes").Mode(0755).Package("Extras").File("App/Extra").In({1})
//
// Entries stand in the order of the calls. A path, in UTF-8, brings the entries of its folders with it,
// unless the entry before it lies in them too. A call that adds nothing describes the entry, or the package,
// added last.
#pragma once

#include <functional>

#include "archive/catalog.h"

constexpr MacDate kArchiveDate = 3182844800;  // of every entry that is given no other: November 2004
constexpr uint32_t kArchiveID = 0x0A5C1D;
constexpr uint16_t kFirstPackageID = 100;

template <size_t kBytes>
BitField<kBytes> MaskOf(const std::vector<int>& bits) {
  BitField<kBytes> mask;
  for (const int bit : bits) mask.Set(bit);
  return mask;
}

class Archive {
 public:
  // Begins with package 0, "Easy Install", which is a popup item.
  Archive();

  // Files and folders. They replace what exists, an uninstall removes them, and they belong to package 0.
  Archive& File(std::string_view path, std::string_view data = {});
  Archive& Folder(std::string_view path);
  Archive& Link(std::string_view path, std::string_view target);

  Archive& ResourceFork(ByteSpan contents);
  Archive& Stored();
  Archive& Combined(int block = 1);  // files with one number share a stream
  Archive& OnDisk(int disk);         // its data are left out: put a plain copy on that disk
  Archive& Shadow();
  Archive& CopyOf(uint16_t shadowID);  // give it the shadow's contents too, for the sake of their lengths
  Archive& MergeInto(uint16_t id);
  Archive& Mode(uint16_t permissions);
  Archive& Owner(uint32_t ownerAndGroup);
  Archive& Type(OSType type, OSType creator);
  Archive& FinderFlags(uint16_t flags);
  Archive& Dates(MacDate creation, MacDate modification);
  Archive& Version(uint32_t version);
  Archive& Option(FileOption option, bool on = true);
  Archive& WrongCRC();

  // Actions that search. Each looks for a file of the path's name in the path's folder. Every action runs
  // during an install, and its failure ends the run.
  Archive& Action(ActionKind kind, std::string_view path);
  Archive& Delete(std::string_view path);
  Archive& Move(std::string_view path, MoveCode destination);
  Archive& Rename(std::string_view path, std::string_view newName);
  Archive& Find(std::string_view path, std::string_view variable = {});
  Archive& MakeAlias(std::string_view path, MoveCode destination, std::string_view aliasName = {});
  Archive& Copy(std::string_view path, MoveCode destination, std::string_view copyName = {});
  Archive& SubLaunch(std::string_view path, ByteSpan launchOptions = {});  // all eight bytes
  Archive& EditText(std::string_view path, int mode, std::string_view text1, std::string_view text2 = {},
                    std::string_view variable = {});
  Archive& DockItem(std::string_view path, bool add);
  Archive& LoginItem(std::string_view path, bool add, bool hide = false);
  Archive& TestPermissions(std::string_view path);

  // Actions that do not. Each lies in the folders that the entries on both sides of it share.
  Archive& Action(ActionKind kind);
  Archive& Message(std::string_view text, std::string_view okTitle = {}, std::string_view cancelTitle = {});
  Archive& Form(int16_t layoutID);
  Archive& SetVariable(std::string_view name, std::string_view value);
  Archive& TestVariable(std::string_view name, VariableTest test, std::string_view text);
  Archive& GoTo(uint16_t id);
  Archive& Stop();
  Archive& FailingStop();
  Archive& LaunchURL(std::string_view url);
  Archive& Script(std::string_view text);

  Archive& Text(std::string_view text);
  Archive& Flag(ActionFlag flag, bool on = true);
  Archive& Target(TargetKind kind);
  Archive& TargetOf(uint16_t id);
  Archive& SearchIn(SearchLocation location);
  Archive& LevelsUp(int levels);
  Archive& AnyName();
  Archive& MatchName(NameMode mode);
  Archive& MatchType(OSType type, CodeMode mode = CodeMode::kIs);
  Archive& MatchCreator(OSType creator, CodeMode mode = CodeMode::kIs);
  Archive& MatchVersion(Comparison comparison, uint32_t version);
  Archive& MatchCreationDate(Comparison comparison, MacDate date);
  Archive& MatchModificationDate(Comparison comparison, MacDate date);

  // Any entry.
  Archive& ID(uint16_t id);                       // without it, 1000 plus its index
  Archive& Named(std::string_view bytes);         // whatever they are
  Archive& LongName(std::string_view bytes);      // a name that needs one gets one by itself
  Archive& In(const std::vector<int>& packages);  // without it, a folder is in the packages of its contents
  Archive& At(int location,
              int volumeSelector = 0);  // a `LocationKind`, or the number of an install location
  Archive& Replace(ReplaceRule rule, ReplaceBasis basis = ReplaceBasis::kModificationDate,
                   uint8_t moreBits = 0);
  Archive& Flag(ItemFlag flag);
  Archive& IfSucceeded(uint16_t id);
  Archive& IfFailed(uint16_t id);
  Archive& Requires(const std::vector<int>& requirements);
  Archive& Languages(const std::vector<int>& languages);
  Archive& CodeBefore(const std::vector<int>& codes);
  Archive& CodeDuring(const std::vector<int>& codes);
  Archive& CodeAfter(const std::vector<int>& codes);
  // Has the last word on any field: it runs when the lengths, the offsets and the CRC are in place.
  Archive& With(std::function<void(FileItemRec&)> edit);

  // Packages are numbered in the order of the calls; the unique ID is 100 plus the number.
  Archive& Package(std::string_view name, int level = 0);
  Archive& Separator(bool beginsExclusiveGroup = false);
  Archive& Description(std::string_view text);
  Archive& Checked();
  Archive& InPopup(bool on = true);
  Archive& WithPackage(const std::function<void(PackageRec&)>& edit);
  Archive& NoPackages();

  // Code records are numbered from 0. A plug-in's name ends in ".bundle".
  Archive& Code(std::string_view name, OSType kind, ResID id = 0, uint32_t value = 0);
  Archive& Billboards(BillboardMode mode, const std::vector<IBBRec>& records, bool waitForMovie = false,
                      bool useCache = false);
  Archive& DefaultLocation(const InstallLocHeader& location);  // the tag is filled in
  Archive& DefaultLocation(std::string_view name, TargetKind kind, SearchLocation where);

  // Segments. The disks of those that `Disk` does not name are "Disk 1", "Disk 2" and so on.
  Archive& SegmentSize(size_t bytesOfData);
  Archive& NextSegment();  // for the files that follow
  Archive& Disk(std::string_view name, uint32_t kind = 0);

  Archive& PlainCatalog();
  // Changes the catalog's body before it is compressed, and after its CRC was taken.
  Archive& WithCatalog(std::function<void(Bytes&)> edit);
  Archive& WithSegmentHeaders(std::function<void(SegmentHeader&)> edit);

  std::vector<Bytes> Segments() const;

  // What the calls have described. It is turned into bytes by catalog_writer.cpp.
  struct Entry {
    FileItemRec item;
    std::string longName;
    Bytes dataFork, resourceFork;
    std::string text, text1, text2;  // the last two: a message's titles, or an edit's texts
    int combinedBlock = 0;
    bool beginsSegment = false;
    bool hasOwnPackages = false;
    std::vector<std::function<void(FileItemRec&)>> edits;
  };
  struct Contents {
    std::vector<Entry> entries;
    std::vector<PackageRec> packages;
    BBHdrRec billboardHeader = {.tag = kBillboardsTag};
    std::vector<IBBRec> billboards;
    std::vector<CodeRec> codes;
    std::vector<DiskRec> disks;
    std::optional<InstallLocHeader> defaultLocation;
    size_t segmentSize = SIZE_MAX;
    bool compressCatalog = true;
    std::function<void(Bytes&)> editCatalog;
    std::function<void(SegmentHeader&)> editSegmentHeader;
  };

 private:
  Entry& last() { return contents_.entries.back(); }
  FileItemRec& item() { return last().item; }
  std::string_view EnterFolderOf(std::string_view path);
  FileItemRec& Add(std::string_view name);
  void AddFolder(std::string_view name);
  void AddAction(ActionKind kind, std::string_view name);
  Archive& To(MoveCode destination, std::string_view secondName);

  Contents contents_;
  std::vector<std::string> openFolders_;
  size_t looseActions_ = 0;  // the last entries, whose depth the next one decides
  bool segmentPending_ = false;
};
