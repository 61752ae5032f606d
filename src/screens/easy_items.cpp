#include "screens/easy_items.h"

#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "common/alerts.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/number_text.h"
#include "common/unicode_text.h"
#include "screens/candidate_volumes.h"
#include "screens/chrome.h"
#include "screens/destination.h"
#include "screens/easy_screen.h"
#include "screens/package_info.h"
#include "screens/package_list.h"
#include "shell/parameter_block.h"
#include "shell/settings.h"

namespace {

constexpr size_t kLongestOneLineIntro = 45;
constexpr int kLongIntroLines = 3;
constexpr int kLineGap = 2;
constexpr int kBulletIndent = 7;
constexpr uint32_t kDefaultBlockSize = 512;

Message EasyIntro() {
  switch (gInstallType.installKind) {
    case InstallKind::kUpdate: return msg::kEasyUpdateIntro;
    case InstallKind::kOtherWording: return msg::kEasyRemoveIntro;
    default: return msg::kEasyInstallIntro;
  }
}

Str255 GetPackageDesc(int choice) {
  const int index = MenuItem2PackIndex(choice);
  if (index >= gnPackages) return {};
  const PackageRec& package = gPackages[index];
  return package.description.empty() ? DefaultPackageDescription(package) : package.description;
}

// The top-level packages of the Easy install. One more than `room` may be returned: the last of all, or
// the words that stand for the rest.
std::vector<Str255> EasyPackageNames(int room) {
  std::vector<Str255> names;
  for (const int16_t& index : gEasyList) {
    if (index == 0 && gEasyList.size() > 1) continue;  // the Easy install itself
    const PackageRec& package = gPackages[index];
    const bool isFull = std::ssize(names) >= room;
    if (package.level == 0 && !package.IsSeparator()) {
      const bool isLast = &index == &gEasyList.back();
      names.push_back(isFull && !isLast ? GetMessage(msg::kAndMore) : Str255(package.name));
    }
    if (isFull) break;
  }
  return names;
}

void DrawEasyPackages(const Rect& box, bool afterLongIntro) {
  const FontInfo font = GetFontInfo();
  const int lineHeight = font.ascent + font.descent + kLineGap;
  const int introLines = afterLongIntro || gEncoding == kCFStringEncodingMacJapanese ? kLongIntroLines : 1;
  const int top = box.top + introLines * lineHeight;

  const CFString bullet = MyCFStringCreateWithBytes(GetMessage(msg::kBullet));
  Rect line = {top, box.left + kBulletIndent, top + lineHeight, box.right};
  for (const Str255& name : EasyPackageNames((box.bottom - top) / lineHeight - 1)) {
    DrawThemeTextBox(bullet + MyCFStringCreateWithBytes(name), line, {.wrap = Wrapping::kNone});
    line = line.Offset(0, lineHeight);
  }
}

void DrawDescription(int choice, const Rect& box) {
  const bool isEasy = choice == gEasyItem;
  if (!isEasy && choice != gUnInstallItem) return DrawThemeTextBox(GetPackageDesc(choice), box);
  if (const Handle text = isEasy ? gPBExtern.easyText : gPBExtern.uninstallText) {
    return DrawThemeTextBox(text.text(), box);
  }
  const Str255 intro = GetMessage(isEasy ? EasyIntro() : msg::kUninstallIntro);
  DrawThemeTextBox(intro, box);
  DrawEasyPackages(box, isEasy && intro.size() > kLongestOneLineIntro);
}

void DrawSizeItem(DialogRef dialog, int item, std::string_view text, Justification just) {
  const DrawingScope scope(dialog);
  TextSize(kSmallSystemFontSize);
  TETextBox(text, GetDIRect(dialog, item), just);
}

}  // namespace

void DrawEasyInstallItems(DialogRef dialog, int item) {
  const int choice = CurrentInstallChoice();
  if (choice == gCustomItem) return DrawCustomInstallItems(dialog, item);

  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  if (!ValidVolume()) return;  // the warning speaks instead
  TextSize(kScreenTextSize);
  DrawDescription(choice, ContentTextBox(dialog, item));
}

void DrawCustomInstallItems(DialogRef dialog, int item) {
  if (CurrentInstallChoice() != gCustomItem) return;
  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  LUpdate(gList);
}

void DrawEasyMessage(DialogRef dialog, int item) {
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  if (!volume) return;
  const DrawingScope scope(dialog);
  TextSize(kScreenTextSize);
  const Message warning = volume->IsRefused() ? RefusalWarning(*volume) : DiskFullMessage();
  TETextBox(MessageAbout(*volume, warning), GetDIRect(dialog, item));
}

void DrawCustomSizeText(DialogRef dialog, int item) {
  const Message caption = item == kEasySizeCaptionItem ? msg::kSelectionSizeCaption : msg::kFreeSpaceCaption;
  DrawSizeItem(dialog, item, GetMessage(caption), Justification::kRight);
}

void DrawCustomSizeMB(DialogRef dialog, int item) {
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  const uint64_t size = NeededSize(volume ? volume->blockSize : kDefaultBlockSize);
  DrawSizeItem(dialog, item, ConvertToK_MB_GB(size), Justification::kLeft);
}

void DrawDriveFreeSize(DialogRef dialog, int item) {
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  DrawSizeItem(dialog, item, volume ? FreeSpaceText(*volume) : Str255(), Justification::kLeft);
}

void RedrawSelectionSize() { DrawCustomSizeMB(gEasyDialog, kEasySizeItem); }
