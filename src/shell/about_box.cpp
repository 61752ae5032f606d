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
constexpr int kVersionBandHeight = 75;

void DrawVersInfo(DialogRef dialog) {
  const std::optional<Bytes> version = MyGet1Resource("vers"_os, kVersionID);
  if (!version) return;
  ByteReader reader(*version);
  reader.Skip(kVersionNumbersSize);
  reader.String();
  const std::string_view longText = reader.String();

  Rect band = GetWindowPortBounds(dialog);
  band.top = band.bottom - kVersionBandHeight;
  const DrawingScope scope(dialog);
  TextFont(applFont);
  TextSize(kVersionTextSize);
  RGBForeColor(kVersionColor);
  DrawThemeTextBox(longText, band, {.just = Justification::kCenter});
}

void DrawAboutBox(DialogRef dialog, int item) {
  DrawTIFFImage(kAboutPictureID, GetDIRect(dialog, item).topLeft());
  DrawVersInfo(dialog);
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
