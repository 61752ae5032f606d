#include "actions/target_criteria.h"

#include "actions/action_entries.h"
#include "actions/bundle_versions.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "install/replace_rules.h"
#include "platform/core/byte_stream.h"
#include "platform/core/clock.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"

namespace {

// Names

CFString NameCriterion(const FileItemRec& entry) {
  return CFStringCreateWithBytes(entry.name, kCFStringEncodingUTF8).value_or(FromMacRoman(entry.name));
}

// What Mac Roman lacks stays as it is.
CFString InUpperCase(CFStringView text) {
  CFString upper;
  for (const char16_t unit : text) {
    const std::optional<std::string> roman = CFStringGetBytes({&unit, 1}, kCFStringEncodingMacRoman);
    upper += roman ? FromMacRoman(UpperString(*roman)) : CFString(1, unit);
  }
  return upper;
}

// A search compares in Mac Roman, where all the characters that it lacks look alike, so this has the last
// word.
bool NameFits(const FSSpec& item, const FileItemRec& entry) {
  if (!entry.criteriaFlags.Has(Criterion::kName)) return true;
  const Result<CFString> wholeName = FSGetUnicodeName(item);
  if (!wholeName) return false;
  const CFString name = InUpperCase(*wholeName);
  const CFString wanted = InUpperCase(NameCriterion(entry));
  switch (entry.nameMode()) {
    using enum NameMode;
    case kContains: return name.find(wanted) != CFString::npos;
    case kStartsWith: return name.starts_with(wanted);
    case kEndsWith: return name.ends_with(wanted);
    case kIs: return name == wanted;
    case kIsNot: return name != wanted;
    default: return true;
  }
}

// Types and creators

struct CodeCriterion {
  bool enabled;
  CodeMode mode;
  OSType code;

  std::optional<OSType> ForSearch() const {
    return enabled && mode != CodeMode::kIsNot ? std::optional(code) : std::nullopt;
  }
  bool Excludes(OSType found) const { return enabled && mode == CodeMode::kIsNot && found == code; }
  bool Accepts(OSType found) const {
    return enabled && mode == CodeMode::kIs ? found == code : !Excludes(found);
  }
};

CodeCriterion TypeCriterion(const FileItemRec& entry) {
  return {entry.criteriaFlags.Has(Criterion::kType), entry.typeMode(), entry.fileType};
}

CodeCriterion CreatorCriterion(const FileItemRec& entry) {
  return {entry.criteriaFlags.Has(Criterion::kCreator), entry.creatorMode(), entry.fileCreator};
}

// Dates, which are compared by whole days

constexpr DateRange kNoDates = {.first = 1, .last = 0};

DateRange GetSearchDates(MacDate date) {
  const DateTimeRec moment = SecondsToDate(date);
  return {DateToSeconds({moment.year, moment.month, moment.day, 0, 0, 0}),
          DateToSeconds({moment.year, moment.month, moment.day, 23, 59, 59})};
}

bool SameDate(DateRange range, MacDate date) { return range.first <= date && date <= range.last; }

struct DateCriterion {
  bool enabled;
  Comparison comparison;
  MacDate date;
  bool isRange;
  bool inclusive;
  MacDate secondDate;

  // Where "after" and "on or after" end.
  MacDate UpperBound() const {
    if (!isRange) return UINT32_MAX;
    const DateRange day = GetSearchDates(secondDate);
    return inclusive ? day.last : day.first;
  }

  std::optional<DateRange> ForSearch() const {
    if (!enabled) return std::nullopt;
    const DateRange day = GetSearchDates(date);
    switch (comparison) {
      using enum Comparison;
      case kEqual: return day;
      case kLess: return day.first == 0 ? kNoDates : DateRange{0, day.first - 1};
      case kLessOrEqual: return DateRange{0, day.last};
      case kGreater: return day.last == UINT32_MAX ? kNoDates : DateRange{day.last + 1, UpperBound()};
      case kGreaterOrEqual: return DateRange{day.first, UpperBound()};
      default: return std::nullopt;
    }
  }

  bool Excludes(MacDate found) const {
    return enabled && comparison == Comparison::kNotEqual && SameDate(GetSearchDates(date), found);
  }

  bool Accepts(MacDate found) const {
    const std::optional<DateRange> range = ForSearch();
    if (!range) return !Excludes(found);
    // Unlike a search, this leaves out the first second of an excluded last day too.
    const bool hasUpperBound =
        comparison == Comparison::kGreater || comparison == Comparison::kGreaterOrEqual;
    if (hasUpperBound && isRange && !inclusive && found == range->last) return false;
    return SameDate(*range, found);
  }
};

DateCriterion CreationCriterion(const FileItemRec& entry) {
  return {.enabled = entry.criteriaFlags.Has(Criterion::kCreationDate),
          .comparison = entry.creationOperator(),
          .date = entry.creationDate,
          .isRange = entry.criteriaFlags.Has(Criterion::kCreationRange),
          .inclusive = entry.criteriaFlags.Has(Criterion::kCreationInclusive),
          .secondDate = entry.secondCreationDate()};
}

DateCriterion ModificationCriterion(const FileItemRec& entry) {
  return {.enabled = entry.criteriaFlags.Has(Criterion::kModificationDate),
          .comparison = entry.modificationOperator(),
          .date = entry.modificationDate,
          .isRange = entry.criteriaFlags.Has(Criterion::kModificationRange),
          .inclusive = entry.criteriaFlags.Has(Criterion::kModificationInclusive),
          .secondDate = entry.secondModificationDate()};
}

// Versions

std::optional<uint32_t> ItemVersion(const FSSpec& item, const FileItemRec& entry) {
  if (IsTargetABundle(entry)) {
    const std::optional<CFBundle> bundle = FindBundleFromFSSpec(item);
    return bundle ? std::optional(GetBundleVersion(*bundle)) : std::nullopt;
  }
  // Only a missing fork or resource means no version: a 'vers' of zeros is one.
  const Result<ResourceMap> resources = ReadResourceFork(item);
  const Resource* version = resources ? resources->Find("vers"_os, 1) : nullptr;
  return version ? std::optional(ByteReader(version->data).U32()) : std::nullopt;
}

bool InvalidVersion(const FSSpec& item, const FileItemRec& entry) {
  const std::optional<uint32_t> stored = ItemVersion(item, entry);
  if (!stored) return true;
  const uint32_t found = FixFileVersion(*stored);
  const uint32_t wanted = FixFileVersion(entry.version);
  const uint32_t limit =
      entry.criteriaFlags.Has(Criterion::kVersionRange) ? FixFileVersion(entry.secondVersion()) : 0;
  const bool aboveLimit =
      limit != 0 && (entry.criteriaFlags.Has(Criterion::kVersionInclusive) ? found > limit : found >= limit);

  switch (entry.versionOperator()) {
    using enum Comparison;
    case kEqual: return found != wanted;
    case kLess: return found >= wanted;
    case kLessOrEqual: return found > wanted;
    case kGreater: return found <= wanted || aboveLimit;
    case kGreaterOrEqual: return found < wanted || aboveLimit;
    case kNotEqual: return found == wanted;
    default: return true;
  }
}

}  // namespace

SearchCriteria MakeSearchCriteria(const FileItemRec& entry) {
  SearchCriteria criteria;
  criteria.folders = entry.targetKind() == TargetKind::kFolder;
  const NameMode mode = entry.nameMode();
  if (entry.criteriaFlags.Has(Criterion::kName) && mode >= NameMode::kContains && mode <= NameMode::kIs) {
    criteria.name = ToMacRoman(NameCriterion(entry));
    criteria.partialName = mode != NameMode::kIs;
  }
  criteria.type = TypeCriterion(entry).ForSearch();
  criteria.creator = CreatorCriterion(entry).ForSearch();
  criteria.created = CreationCriterion(entry).ForSearch();
  criteria.modified = ModificationCriterion(entry).ForSearch();
  return criteria;
}

bool PassesTestsAfterSearch(const FSSpec& item, const FileItemRec& entry) {
  if (!NameFits(item, entry)) return false;
  const Result<CatInfo> info = GetCatalogNameInfo(item);
  return !info || !(TypeCriterion(entry).Excludes(info->finderInfo.fdType) ||
                    CreatorCriterion(entry).Excludes(info->finderInfo.fdCreator) ||
                    CreationCriterion(entry).Excludes(info->creationDate) ||
                    ModificationCriterion(entry).Excludes(info->modificationDate));
}

bool ShortCurcuitSearch(const FSSpec& item, const FileItemRec& entry) {
  const Result<CatInfo> info = GetCatalogNameInfo(item);
  if (!info) return false;
  if (entry.targetKind() == TargetKind::kFolder) return info->isFolder;
  return !info->isFolder && TypeCriterion(entry).Accepts(info->finderInfo.fdType) &&
         CreatorCriterion(entry).Accepts(info->finderInfo.fdCreator) &&
         CreationCriterion(entry).Accepts(info->creationDate) &&
         ModificationCriterion(entry).Accepts(info->modificationDate);
}

std::optional<FSSpec> MakeTarget(const FSSpec& item, const FileItemRec& entry) {
  if (entry.criteriaFlags.Has(Criterion::kVersion) && InvalidVersion(item, entry)) return std::nullopt;

  if (entry.targetKind() == TargetKind::kFolder) {
    const Result<FolderID> folder = GetFolderID(item);
    if (!folder) return std::nullopt;
    if (entry.HasActionFlag(ActionFlag::kFolderMustBeEmpty) && !IsEmptyDir(*folder)) return std::nullopt;
    return ItemIn(*folder, item.name);
  }
  if (IsTargetABundle(entry)) {
    const std::optional<CFBundle> bundle = FindBundleFromFSSpec(item);
    if (!bundle) return std::nullopt;
    return ItemIn(bundle->folder(), bundle->spec().name);
  }
  return item;
}
