#include "actions/chooser_rows.h"

#include "actions/action_entries.h"
#include "actions/item_tests.h"
#include "common/file_layer.h"
#include "common/strings.h"
#include "common/unicode_text.h"
#include "platform/files/bundles.h"
#include "platform/ui/drawing.h"
#include "platform/ui/icons.h"

namespace {

constexpr size_t kMaxPathItems = 10;

constexpr int kIconSize = 16;
constexpr int kIconGap = 3;
constexpr int kFoundIndent = 5;
constexpr int kPathIndent = 3;
constexpr int kIndentPerLevel = 8;

CFString LongName(const FSSpec& item) {
  return CFStringCreateNameFromFSSpec(item).value_or(FromMacRoman(item.name));
}

OSType DiskIcon(VRefNum volume) { return GetIsFloppy(volume) ? kGenericFloppyIcon : kGenericHardDiskIcon; }

ChooserRow FileRow(const CatInfo& item) {
  CFString name = LongName(item.spec);
  OSType type = item.finderInfo.fdType;
  if (const Result<CFBundle> bundle = CFBundle::Create(item.spec)) {
    if (const std::optional<std::string> own = bundle->InfoString("CFBundleName")) name = FromUTF8(*own);
    type = bundle->PackageInfo().type;
  }
  const bool isApplication = type == kGenericApplicationIcon || item.HasFinderFlag(kHasBundle) ||
                             NameEndsWith(".app", item.spec.name);
  return {name, isApplication ? kGenericApplicationIcon : kGenericDocumentIcon};
}

void DrawRow(const ChooserRow& row, const Rect& cell, int indent) {
  FillRect(cell, kWhiteColor);
  const Rect icon = Rect{0, 0, kIconSize, kIconSize}.Offset(cell.left + indent, cell.top + 1);
  PlotIconRef(icon, GetIconRef(row.icon));

  const Rect box = {icon.top + 1, icon.right + kIconGap, cell.bottom, cell.right};
  TextSize(kSmallSystemFontSize);
  DrawThemeTextBox(TruncateThemeText(row.name, box.width(), {.size = kSmallSystemFontSize}), box,
                   {.wrap = Wrapping::kNone});
}

}  // namespace

ChooserRow FoundItemRow(const FSSpec& target, const FileItemRec& entry) {
  const Result<CatInfo> item =
      HasFolderFormTarget(entry) ? PBGetCatInfoSync(target.parent()) : PBGetCatInfoSync(target);
  if (!item) return {FromMacRoman(target.name), kGenericDocumentIcon};
  if (IsTargetAFile(entry)) return FileRow(*item);
  return {LongName(item->spec), IsRootFolder(item->spec) ? DiskIcon(target.vRefNum) : kGenericFolderIcon};
}

std::vector<ChooserRow> ParsePathName(FolderID folder) {
  std::vector<ChooserRow> path;
  for (Result<CatInfo> info = PBGetCatInfoSync(folder); info && path.size() < kMaxPathItems;
       info = PBGetCatInfoSync(info->spec.parent())) {
    const bool isBundle = info->HasFinderFlag(kHasBundle);
    if (isBundle) path.clear();
    path.insert(path.begin(), {LongName(info->spec), isBundle ? kGenericApplicationIcon : kOpenFolderIcon});
    if (info->dirID == fsRtDirID) break;
  }
  if (!path.empty()) path.front().icon = DiskIcon(folder.vRefNum);
  return path;
}

void FileDraw(const ChooserRow& row, const Rect& cell, bool selected) {
  DrawRow(row, cell, kFoundIndent);
  if (selected) HiliteRect(cell);
}

void PathDraw(const ChooserRow& row, const Rect& cell, int level) {
  DrawRow(row, cell, kPathIndent + level * kIndentPerLevel);
}
