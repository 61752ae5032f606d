/*
 * Turns the billboard records of the archive into the list that a run shows, and keeps the state
 * for stepping through it. The records of the running language are chosen first, which fills in
 * the numbers that the disks and packages carry, or blanks the unwanted records of a sequence.
 * Later questions rebuild the list from those numbers, so they follow the current package
 * selection. Several of them also set the shared scaling flag, so asking about a billboard changes
 * how the next one is drawn.
 */
#include "screens/billboards.h"

#include "archive/catalog.h"
#include "archive/language.h"
#include "common/resource_files.h"
#include "install/run_flags.h"
#include "platform/core/clock.h"
#include "screens/progress.h"
#include "shell/event_suite.h"

bool gScaleBBPic = false;
int16_t gBBNextProgPercent = kNoNextBillboard;
int16_t gWhichPic = 0;
int16_t gPackPicCount = 0;
int16_t gSeqPicCount = 0;
Ticks gSeqTickCount = 0;

namespace {

constexpr ResID kFirstHelpPictureID = 20002;  // every second ID from here on, by package number

// The count comes from the header and is clamped, so that one that is negative or larger than the
// table cannot reach outside the records.
std::span<IBBRec> FirstRecords(int count) {
  return std::span(gBBRecHdl).first(std::clamp<int>(count, 0, gBBRecHdl.size()));
}

template <typename Test>
const IBBRec* FindRecord(std::span<const IBBRec> records, Test test) {
  const auto found = std::find_if(records.begin(), records.end(), test);
  return found != records.end() ? &*found : nullptr;
}

const IBBRec* FindPicture(std::span<const IBBRec> records, uint32_t pictureID) {
  return FindRecord(records, [=](const IBBRec& record) { return record.pictureID == pictureID; });
}

// Tries all records for the running language before any for the default one, so their order in the
// table does not matter. 0 when the owner has neither.
uint32_t BillboardOf(uint16_t owner, std::span<const IBBRec> records) {
  for (const int language : {GeneralLanguage(), int{kDefaultBillboardLanguage}}) {
    const auto serves = [=](const IBBRec& record) {
      return record.owner == owner && record.language == language;
    };
    if (const IBBRec* record = FindRecord(records, serves)) return record->pictureID;
  }
  return 0;
}

// Blanks the other languages by setting their number to 0, which later searches and lists pass
// over. The default language is used only when no record at all has the running one, so a sequence
// never mixes the two.
void KeepRunningLanguage(std::span<IBBRec> sequence) {
  int language = GeneralLanguage();
  if (!FindRecord(sequence, [=](const IBBRec& record) { return record.language == language; })) {
    language = kDefaultBillboardLanguage;
  }
  for (IBBRec& record : sequence) {
    if (record.language != language) record.pictureID = 0;
  }
}

Handle GetListPackPict(int packageNumber) {
  // Package 3 has its picture at 20002 + 6 = 20008.
  const std::optional<Bytes> picture = MyGet1Resource("PICT"_os, kFirstHelpPictureID + 2 * packageNumber);
  return picture ? NewHandle(*picture) : Handle();
}

bool IsScaled(uint32_t pictureID, int recordCount) {
  const IBBRec* record = FindPicture(FirstRecords(recordCount), pictureID);
  return record && record->scaleToFit;
}

const IBBRec* SequenceRecord(int index) {
  // The index is counted down only on records that were kept, because the test for 0 comes first.
  // With the numbers 0, 501, 0, 502, index 1 skips to 502. It is captured by reference, so the
  // count survives when the algorithm copies the test.
  return FindRecord(FirstRecords(gBBHdrRec.sequenceCount),
                    [&](const IBBRec& record) { return record.pictureID != 0 && index-- == 0; });
}

}  // namespace

void GetBillboards() {
  switch (gBBHdrRec.mode) {
    case BillboardMode::kPerDisk:
      for (size_t i = 0; i < gArcDiskHdl.size(); ++i) {
        // Disks are numbered from 1 in the records, but from 0 in the table.
        gArcDiskHdl[i].billboardPict = BillboardOf(i + 1, FirstRecords(gBBHdrRec.diskCount));
      }
      break;
    case BillboardMode::kPerPackage:
      for (PackageRec& package : gPackages) {
        package.billboardPict = BillboardOf(package.uniqueID, FirstRecords(gBBHdrRec.packageCount));
      }
      break;
    case BillboardMode::kSequence: KeepRunningLanguage(FirstRecords(gBBHdrRec.sequenceCount)); break;
    default: break;
  }
  // Done in every mode, since the help pictures do not depend on the billboards.
  for (PackageRec& package : gPackages) {
    if (package.listPackage) package.helpPict = GetListPackPict(package.packageNumber);
  }
}

std::vector<uint32_t> BillboardsOfRun() {
  std::vector<uint32_t> billboards;
  switch (gBBHdrRec.mode) {
    case BillboardMode::kPerDisk:
      for (const DiskRec& disk : gArcDiskHdl) billboards.push_back(disk.billboardPict);
      break;
    case BillboardMode::kPerPackage:
      for (const PackageRec& package : gPackages) {
        // An easy install takes the billboards of all packages, a custom one only those that are
        // checked.
        if (gEasyInstall || package.checkState == CheckState::kOn) {
          billboards.push_back(package.billboardPict);
        }
      }
      break;
    case BillboardMode::kSequence:
      for (const IBBRec& record : FirstRecords(gBBHdrRec.sequenceCount)) {
        billboards.push_back(record.pictureID);
      }
      break;
    default: break;
  }
  // Drops owners without a billboard and blanked records, so an index into the result counts real
  // billboards only.
  std::erase(billboards, 0);
  return billboards;
}

bool BillboardsAreWanted() { return gSublaunchExtra.Has(LaunchScreen::kBillboards); }

uint32_t GetFirstBillboardPict() {
  if (!BillboardsAreWanted()) return 0;
  const std::vector<uint32_t> billboards = BillboardsOfRun();
  const uint32_t first = billboards.empty() ? 0 : billboards.front();
  switch (gBBHdrRec.mode) {
    case BillboardMode::kPerDisk: gScaleBBPic = ScaleDiskPic(first); break;
    case BillboardMode::kPerPackage:
      gPackPicCount = billboards.size();
      gScaleBBPic = IsScaled(first, gBBHdrRec.packageCount);
      break;
    case BillboardMode::kSequence:
      gSeqPicCount = billboards.size();
      gScaleBBPic = IsScaled(first, gBBHdrRec.sequenceCount);
      break;
    default: break;
  }
  return first;
}

void ResetBillboards() {
  // Comes first because it also counts the run's billboards and sets the scaling.
  const bool any = GetFirstBillboardPict() != 0;
  ShowHideBillboardArea(any);
  if (gBBHdrRec.mode != BillboardMode::kPerPackage && gBBHdrRec.mode != BillboardMode::kSequence) return;

  // Four billboards make the second one due after a quarter of the bar. A first billboard other
  // than 0 proves that the list is not empty, so there is no division by zero.
  gBBNextProgPercent = any ? kFullPercent / BillboardsOfRun().size() : kNoNextBillboard;
  gWhichPic = 0;
  // Called for what it sets: the time and scaling of the first billboard.
  if (gBBHdrRec.mode == BillboardMode::kSequence) GetSeqPictIdAndTick(0);
}

uint32_t GetPackPictId(int index) {
  const std::vector<uint32_t> billboards = BillboardsOfRun();
  // A negative index becomes a huge one in this conversion, and is turned away too.
  if (size_t(index) >= billboards.size()) return 0;
  gScaleBBPic = IsScaled(billboards[index], gBBHdrRec.packageCount);
  return billboards[index];
}

uint32_t GetSeqPictIdAndTick(int index) {
  // Set before the search, so without a record the waiting time is already over.
  gSeqTickCount = TickCount();
  const IBBRec* record = SequenceRecord(index);
  if (!record) return 0;
  gSeqTickCount += record->seconds * kTicksPerSecond;
  gScaleBBPic = record->scaleToFit;
  return record->pictureID;
}

bool ScaleDiskPic(uint32_t pictureID) { return IsScaled(pictureID, gBBHdrRec.diskCount); }

std::string_view GetBillboardSubDir(uint32_t pictureID) {
  // Searches the whole table, not just the records that the mode counts.
  const IBBRec* record = FindPicture(gBBRecHdl, pictureID);
  return record ? record->subFolder.view() : std::string_view();
}
