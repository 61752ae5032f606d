/*
 * Answers questions about the machine by selector: memory sizes are asked of the host at each
 * call, other answers come from a fixed table, and an unknown selector fails. `GestaltHas` treats
 * that failure as no bits set. `FreeMem` stands apart and reads the host's own memory figures.
 */
#include "platform/core/gestalt.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr int32_t kIntelArchitecture = 10;
constexpr int32_t kPresent = 1;
constexpr uint64_t kKilobyte = 1024;

// Attribute answers join bits: `gestaltMenuMgrAttr` gives 1 | 2 = 3, so `GestaltHas` succeeds with
// either mask.
constexpr std::pair<OSType, int32_t> kFixedAnswers[] = {
    {gestaltSystemVersion, 0x1049},  // its last digit stops at 9
    {gestaltSystemVersionMajor, 10},
    {gestaltSystemVersionMinor, 4},
    {gestaltSystemVersionBugFix, 11},
    {gestaltSysArchitecture, kIntelArchitecture},
    {gestaltNativeCPUtype, "i5iv"_os},
    {gestaltScriptMgrVersion, 0x0900},
    {gestaltAppleEventsAttr, gestaltAppleEventsPresentMask},
    {gestaltMenuMgrAttr, kPresent | gestaltMenuMgrAquaLayoutMask},
    {gestaltFSAttr, kPresent | gestaltFSSupports2TBVolsMask},
    {gestaltIconUtilitiesAttr, kPresent | gestaltIconUtilitiesHasIconServicesMask},
    {gestaltOpenTpt, kPresent},
    {gestaltQuickTimeVersion, 0x07008000},
    {gestaltCarbonVersion, 0x0160},
    {gestaltAppearanceAttr, kPresent},
};

// Without the cap, 8 GB would narrow to 0 in 32 bits.
int32_t Capped(uint64_t number) { return std::min<uint64_t>(number, INT32_MAX); }

struct sysinfo HostMemory() {
  // Zeroed first, so a failed call reports no memory rather than garbage.
  struct sysinfo info {};
  sysinfo(&info);
  return info;
}

uint64_t InstalledBytes() {
  const struct sysinfo info = HostMemory();
  // The host counts in units of `mem_unit` bytes; widening first keeps the product from
  // overflowing where its counts have 32 bits.
  return uint64_t{info.totalram} * info.mem_unit;
}

}  // namespace

Result<int32_t> Gestalt(OSType selector) {
  if (selector == gestaltPhysicalRAMSize || selector == gestaltLogicalRAMSize) {
    return Capped(InstalledBytes());
  }
  // Divided before the cap, so sizes above 2 GB come out whole: 16 GB gives 16384.
  if (selector == gestaltPhysicalRAMSizeInMegabytes) return Capped(InstalledBytes() / kKilobyte / kKilobyte);
  for (const auto& [known, answer] : kFixedAnswers) {
    if (known == selector) return answer;
  }
  return Failure(gestaltUndefSelectorErr);
}

bool GestaltHas(OSType selector, int32_t mask) { return (Gestalt(selector).value_or(0) & mask) != 0; }

int32_t FreeMem() {
  // What `sysinfo` calls free leaves out the file cache, which the host gives up on demand.
  std::ifstream figures("/proc/meminfo");
  for (std::string word; figures >> word;) {
    // The number is extracted only after its label has matched, so no other word is swallowed. A
    // figure of 2048 gives 2,097,152 bytes.
    if (uint64_t kilobytes = 0; word == "MemAvailable:" && figures >> kilobytes) {
      return Capped(kilobytes * kKilobyte);
    }
  }
  // Reached when the file cannot be read or has no such entry.
  const struct sysinfo info = HostMemory();
  return Capped(uint64_t{info.freeram} * info.mem_unit);
}
