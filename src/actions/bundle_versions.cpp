#include "actions/bundle_versions.h"

#include "common/number_text.h"
#include "platform/files/catalog.h"

namespace {

constexpr int kMaxLevelsBelowBundle = 4;
constexpr uint32_t kFinalStage = 0x8000;

uint32_t GetBundleShortVersion(const CFBundle& bundle) {
  const std::optional<std::string> text = bundle.InfoString("CFBundleShortVersionString");
  if (!text) return 0;

  constexpr int kPartShifts[] = {24, 20, 16};  // major, minor, patch
  std::string_view rest = *text;
  uint32_t version = kFinalStage;
  for (const int shift : kPartShifts) {
    const std::string_view part = rest.substr(0, rest.find('.'));
    // Added, so that a part above 9 carries into the field above it.
    version += uint32_t{StringToBCD(part)} << shift;
    rest.remove_prefix(std::min(part.size() + 1, rest.size()));
  }
  return version;
}

}  // namespace

std::optional<CFBundle> FindBundleFromFSSpec(const FSSpec& item) {
  FolderID folder = item.parent();
  for (int level = 0; level < kMaxLevelsBelowBundle && folder.dirID != fsRtDirID; ++level) {
    const Result<CatInfo> info = PBGetCatInfoSync(folder);
    if (!info) break;
    folder = info->spec.parent();
    if (info->spec.name != "Contents") continue;

    const Result<CatInfo> enclosing = PBGetCatInfoSync(folder);
    if (!enclosing) break;
    Result<CFBundle> bundle = CFBundle::Create(enclosing->spec);
    if (!bundle) break;
    return std::move(*bundle);
  }
  return std::nullopt;
}

uint32_t GetBundleVersion(const CFBundle& bundle) {
  const uint32_t number = bundle.VersionNumber();
  return number != 0 ? number : GetBundleShortVersion(bundle);
}

std::optional<uint32_t> GetBundleVersion(const FSSpec& folder) {
  const Result<CFBundle> bundle = CFBundle::Create(folder);
  if (!bundle) return std::nullopt;
  return GetBundleVersion(*bundle);
}
