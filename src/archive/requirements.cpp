/*
 * Decides whether an entry or a package suits the machine, by testing numbered requirement records
 * and by looking up the language and the region in masks. A requirement mask holds only positions
 * in gGestaltList, so the list must be filled first; while it is empty, every such mask passes.
 * Each chosen record is answered by the installer itself or by Gestalt, and the results are
 * combined as all-of or any-of.
 */
#include "archive/requirements.h"

#include "archive/language.h"
#include "common/resource_records.h"
#include "platform/core/gestalt.h"
#include "shell/privileges.h"
#include "shell/startup_checks.h"

std::vector<GestaltType> gGestaltList;

namespace {

// The installer answers a few selectors itself.
Result<int32_t> Ask(OSType selector) {
  // An answer of 0 is still an answer, so requiring one of these selectors to be absent fails even
  // when its value is 0.
  switch (selector) {
    case "InRg"_os: return gRegionCode;
    case "InLg"_os: return CurrentLanguage();
    case "CLSC"_os: return gClassicAvail;
    case "ADMN"_os: return gIsAdminUser;
    case "QDRW"_os: return 1;
    case "x86m"_os: return gIntel_Machine;
    case "PPCm"_os: return gPPC_Machine;
    default: return Gestalt(selector);
  }
}

bool Compare(int32_t answer, GestaltTest test, int32_t operand) {
  switch (test) {
    case GestaltTest::kBitsClear: return (answer & operand) == 0;
    // For the answer 6, operand 9 passes kBitsClear and operand 2 passes kBitsSet, but 3 passes
    // neither.
    case GestaltTest::kBitsSet: return (answer & operand) == operand;
    case GestaltTest::kNotEqual: return answer != operand;
    case GestaltTest::kEqual: return answer == operand;
    case GestaltTest::kLess: return answer < operand;
    case GestaltTest::kGreater: return answer > operand;
  }
  return false;
}

// Nothing when the requirement counts neither way.
std::optional<bool> Holds(const GestaltType& requirement) {
  const Result<int32_t> answer = Ask(requirement.selector);
  const bool mustBeAbsent = requirement.policy == GestaltPolicy::kMustBeAbsent;
  // Under kMustBeAbsent, any answer fails without a look at the test or the value.
  if (answer) return !mustBeAbsent && Compare(*answer, requirement.test, requirement.value);
  if (mustBeAbsent || requirement.policy == GestaltPolicy::kSkipIfAbsent) return std::nullopt;
  return false;
}

// There are more regions than bits, so some share one: from each of these codes on, the bits fall further
// behind the codes.
struct SharedBits {
  int32_t fromRegion;
  int32_t behind;
};
constexpr SharedBits kSharedBits[] = {{36, 3}, {55, 4}, {65, 7}};

int RegionBit(int32_t region) {
  int32_t behind = 0;
  for (const SharedBits& shared : kSharedBits) {
    // The last row reached wins, so the rows must stay in ascending order: 35 keeps bit 35, 36
    // gets 33, 55 gets 51 and 65 gets 58.
    if (region >= shared.fromRegion) behind = shared.behind;
  }
  return region - behind;
}

}  // namespace

std::vector<GestaltType> ValidateGestaltHdl(ByteSpan resource) {
  std::vector<GestaltType> requirements = ReadCountedRecords<GestaltType>(resource);
  for (GestaltType& requirement : requirements) {
    if (requirement.policy == GestaltPolicy{}) requirement.policy = GestaltPolicy::kMustExist;
  }
  return requirements;
}

bool ValidGestalt(const RequirementMask& mask) {
  const bool anyOf = mask.Has(kAnyRequirementBit);
  const int count = std::min<int>(gGestaltList.size(), kAnyRequirementBit);
  bool valid = true;
  for (int i = 0; i < count; ++i) {
    const std::optional<bool> holds = mask.Has(i) ? Holds(gGestaltList[i]) : std::nullopt;
    if (!holds) continue;
    valid = *holds;
    // All-of ends at the first failure, any-of at the first success. Records that do not count
    // leave the result alone, so a mask with no others passes either way.
    if (valid == anyOf) break;
  }
  return valid;
}

bool ValidLanguageCode(const LanguageMask& languages) {
  // The two kinds of Portuguese have numbers beyond the mask.
  return !languages.Any() || languages.Has(GeneralLanguage());
}

bool ValidRegionCode(const RegionMask& regions) {
  return !regions.Any() || regions.Has(RegionBit(gRegionCode));
}

bool ValidFile4Install(const FileItemRec& item) {
  return ValidGestalt(item.gestaltCond) && ValidLanguageCode(item.languages) && ValidRegionCode(item.regions);
}
