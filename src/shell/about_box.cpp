#include "shell/about_box.h"

#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "common/resource_files.h"
#include "platform/core/byte_stream.h"

namespace {

constexpr ResID kAboutDialogID = 1998;
constexpr ResID kAboutPictureID = 1006;
constexpr int kPictureItem = 2;

constexpr ResID kVersionID = 1;
constexpr size_t kVersionNumbersSize = 6;  // ahead of the short and the long text
constexpr int kVersionTextSize = 9;
constexpr RGBColor kVersionColor = Gray(0x6666);

// Upwards from the window's bottom edge.
constexpr int kLoadingBandTop = 60;
constexpr int kLoadingBandBottom = 35;
constexpr int kAboutBandTop = 75;

Rect VersionBand(DialogRef dialog, VersionLayout layout) {
  const Rect window = GetWindowPortBounds(dialog);
  if (layout == VersionLayout::kAboutBox)
    return {window.bottom - kAboutBandTop, window.left, window.bottom, window.right};
  return {window.bottom - kLoadingBandTop, window.left, window.bottom - kLoadingBandBottom, window.right};
}

void DrawAboutBox(DialogRef dialog, int item) {
  DrawTIFFImage(kAboutPictureID, GetDIRect(dialog, item).topLeft());
  DrawVersInfo(dialog, VersionLayout::kAboutBox);
}

}  // namespace

void AboutInstaller() {
  const PortKeeper port;
  const OwnedDialog dialog(SetupDialog(kAboutDialogID, Placement::kCentered));
  if (!dialog) return;
  SetDialogDefaultItem(dialog.get(), kStdOkItemIndex);
  SetDIProc(dialog.get(), kPictureItem, DrawAboutBox);
  ShowWindow(dialog.get());
  ModalDialog(dialog.get());
}

void DrawVersInfo(DialogRef dialog, VersionLayout layout) {
  const std::optional<Bytes> version = MyGet1Resource("vers"_os, kVersionID);
  if (!version) return;
  ByteReader reader(*version);
  reader.Skip(kVersionNumbersSize);
  reader.String();
  const std::string_view longText = reader.String();

  const DrawingScope scope(dialog);
  TextFont(applFont);
  TextSize(kVersionTextSize);
  RGBForeColor(kVersionColor);
  DrawThemeTextBox(longText, VersionBand(dialog, layout), {.just = Justification::kCenter});
}
