#include "shell/settings.h"

#include "common/resource_files.h"
#include "platform/core/byte_stream.h"
#include "shell/main_loop.h"

namespace {

constexpr ResID kSettingsID = 1000;
constexpr uint16_t kDefaultMinSystemVersion = 0x1020;
constexpr uint32_t kDefaultMaxSearchableDiskSize = 3 * 1024 * 1024;

}  // namespace

InstallType gInstallType;
PrefBits gPrefBits;
uint32_t gMaxSearchableDiskSize = kDefaultMaxSearchableDiskSize;

void GetExtraCodeCalls() {
  gPrefBits = RecordFrom<PrefBits>(MyGet1Resource("pBts"_os, kSettingsID).value_or(Bytes()));
  if (const std::optional<Bytes> settings = MyGet1Resource("CALL"_os, kSettingsID)) {
    gInstallType = RecordFrom<InstallType>(*settings);
    return;
  }
  gInstallType = {.minSystemVersion = kDefaultMinSystemVersion,
                  .cpuRequirement = CpuRequirement::kG3,
                  .defaultInstallChoice = kEasyChoice,
                  .systemFolderTarget = SystemFolderTarget::kStartupVolume};
  gDoneFlag = true;
}

void LoadMaxSearchableDiskSize() {
  const std::optional<Bytes> size = MyGet1Resource("SrDs"_os, kSettingsID);
  if (size && size->size() == sizeof(BeU32)) gMaxSearchableDiskSize = RecordFrom<BeU32>(*size);
}
