/*
 * Fills and opens the sheet about one package. ShowPackageInfo gives the icon, the labels and the
 * description their own drawing procedures, while the two values are put into controls as text.
 * The sheet is still open after the call returns, so the procedures hold copies of the texts and
 * the icon's ID, not a reference to the package.
 */
#include "screens/package_info.h"

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/number_text.h"
#include "common/resource_files.h"
#include "platform/ui/icons.h"
#include "screens/chrome.h"

namespace {

constexpr ResID kPackageInfoDialogID = 1001;
constexpr ResID kDefaultPackageIconID = 1000;

// The numbers must match the items of the dialog resource; item 1 is the default button.
enum InfoItem {
  kNameItem = 2,
  kSizeLabelItem,
  kSizeItem,
  kInfoLabelItem,
  kInfoItem,
  kIconItem,
  kDescriptionItem,
};

void PlotInfoIcon(ResID id, const Rect& rect) {
  // The icon family comes first. If it is missing or gives no icon, the older bitmap is tried, for
  // which the colour data is optional. With neither, the place stays empty.
  if (const auto family = MyGet1Resource("icns"_os, id)) {
    if (const IconRef icon = IconRefFromIconFamily(*family)) return PlotIconRef(rect, icon);
  }
  if (const auto bitmap = MyGet1Resource("ICN#"_os, id)) {
    DrawImage(IconRefFromBitmaps(*bitmap, MyGet1Resource("icl8"_os, id).value_or(Bytes())), rect.topLeft());
  }
}

// A first line such as "Disk=2" is the author's note of where the package lies, and not for the user.
Str255 DescriptionForUser(const PackageRec& package) {
  constexpr std::string_view kDiskNote = "Disk=";
  std::string_view text = package.description;
  if (text.size() > kDiskNote.size() + 1 && text.starts_with(kDiskNote)) {
    // "Disk=2", a return and "Fonts" become "Fonts". Without a return the text is kept whole. If
    // nothing follows the return, the default description takes over.
    if (const size_t end = text.find('\r'); end != std::string_view::npos) text.remove_prefix(end + 1);
  }
  return text.empty() ? DefaultPackageDescription(package) : Str255(text);
}

UserItemProc TextItem(const Str255& text, Justification just) {
  // Captures by value, as the dialog calls this when it draws, long after `text` has gone.
  return [=](DialogRef dialog, int item) {
    const DrawingScope scope(dialog);
    TextSize(kScreenTextSize);
    DrawThemeTextBox(text, GetDIRect(dialog, item), {.just = just});
  };
}

UserItemProc DescriptionItem(const Str255& text) {
  return [=](DialogRef dialog, int item) {
    constexpr int kTextInset = 4;  // 1 for the frame, 3 for the text
    const DrawingScope scope(dialog);
    DrawGrayFrame(dialog, item);
    TextSize(kSmallSystemFontSize);
    DrawThemeTextBox(text, GetDIRect(dialog, item).Inset(kTextInset, kTextInset));
  };
}

void SetValueText(DialogRef sheet, int item, std::string_view text) {
  SetControlFontStyle(GetDIControl(sheet, item), {.size = kScreenTextSize});
  SetDIText(sheet, item, text);
}

}  // namespace

void ShowPackageInfo(const PackageRec& package, WindowRef parent) {
  const PortKeeper port;
  DialogRef sheet = SetupDialog(kPackageInfoDialogID);
  SetDialogDefaultItem(sheet, kStdOkItemIndex);

  // IDs below 1 mean that the package names no icon.
  const ResID icon = package.iconID < 1 ? kDefaultPackageIconID : package.iconID.value();
  SetDIProc(sheet, kIconItem,
            [icon](DialogRef dialog, int item) { PlotInfoIcon(icon, GetDIRect(dialog, item)); });
  SetDIProc(sheet, kNameItem, TextItem(package.name, Justification::kLeft));
  SetDIProc(sheet, kSizeLabelItem, TextItem(GetMessage(msg::kPackageSizeLabel), Justification::kRight));
  SetDIProc(sheet, kInfoLabelItem, TextItem(GetMessage(msg::kPackageInfoLabel), Justification::kRight));
  SetDIProc(sheet, kDescriptionItem, DescriptionItem(DescriptionForUser(package)));
  // Widened before the addition, so that two large sizes cannot wrap around.
  SetValueText(sheet, kSizeItem, ConvertToK_MB_GB(uint64_t{package.computedSize} + package.extraSize));
  SetValueText(sheet, kInfoItem,
               package.infoText.empty() ? GetMessage(msg::kNoPackageInfo) : Str255(package.infoText));
  BeginSheet(sheet, parent);
}

Str255 DefaultPackageDescription(const PackageRec& package) {
  return MyParamText(GetMessage(msg::kDefaultPackageDescription), {package.name});
}
