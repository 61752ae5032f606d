#include "screens/chrome.h"

#include <array>
#include <map>

#include "archive/install_choices.h"
#include "archive/substitution.h"
#include "common/alerts.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "screens/bundle_media.h"
#include "screens/destination_screen.h"
#include "screens/easy_screen.h"
#include "screens/finished_screen.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "screens/splash_screen.h"
#include "screens/text_screens.h"
#include "shell/fatal_exit.h"
#include "shell/run_state.h"
#include "shell/settings.h"

namespace {

constexpr ResID kStepAheadPictureID = 1003;
constexpr ResID kStepReachedPictureID = 1004;
constexpr ResID kStepCurrentPictureID = 1005;

constexpr RGBColor kPanelColor = Gray(0xFEFE);
// 0xAAAA of 0xFFFF is two thirds, so a third of the picture shows through the panel.
constexpr uint16_t kPanelOpacity = 0xAAAA;
constexpr RGBColor kRuleColor = Gray(0xBFFE);

constexpr int kHeadingTextSize = 15;
constexpr int kStepPitch = 22;
constexpr int kStepLabelHeight = 16;
constexpr int kStepLabelIndent = 14;  // beside the bullet, which is 12 pixels wide
constexpr int kStepLabelMargin = 2;   // at the right of the column
constexpr int kRuleGap = 5;           // after the copyright line
constexpr int kRuleRise = 8;          // above the item's bottom edge
constexpr int kContentMarginH = 4;
constexpr int kContentMarginV = 2;

// Stored substituted, so that it cannot be found and changed in the executable.
constexpr auto kCopyrightLine = [] {
  constexpr std::string_view kText = "Quennelbry Installer";
  std::array<uint8_t, kText.size()> stored = {};
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = kEncryptTable[kText[i]];
  return stored;
}();

// Indexes into the lists of headings and of step labels.
enum class Step : int16_t {
  // Both lists must keep this order. The last three, 8 to 10, are no further steps: they stand in
  // for kInstall on the progress screen.
  kSplash = 1,
  kReadMe,
  kLicense,
  kDestination,
  kEasyCustom,
  kInstall,
  kFinished,
  kUninstall,
  kUpdate,
  kRemove,
};

Image gBackgroundImport;
std::map<DialogRef, Backdrop> gBackdrops;
// One for each backdrop, composed when the first screen that has it is drawn, and shared by all of them.
std::array<Image, size_t(Backdrop::kText) + 1> gBackgroundCaches;

// A dialog without a registered backdrop gets an entry here with the value 0, which is kOrdinary.
// The array is sized by kText, so kText must stay the last enumerator, or at() throws for those
// after it.
Image& CacheOf(DialogRef dialog) { return gBackgroundCaches.at(static_cast<size_t>(gBackdrops[dialog])); }

Image gBlueComponent;
Image gGrayComponent;
Image gDisabledComponent;

// ---- The background

int ContentItem(DialogRef dialog) {
  // Whatever is not recognised counts as the finished screen, here and in StepOf, so a new screen
  // needs a line in both.
  if (dialog == gSplashDialog) return kSplashContentItem;
  if (IsTextScreen(dialog)) return kTextContentItem;
  if (dialog == gDestinationDialog) return kDestinationContentItem;
  if (dialog == gEasyDialog) return kEasyContentItem;
  if (dialog == gProgressDialog) return kProgressBillboardItem;
  return kFinishedMessageItem;
}

// The item's outermost pixel on each side stays out of the fill.
Rect GetMainContentArea(DialogRef dialog) { return GetDIRect(dialog, ContentItem(dialog)).Inset(1, 1); }

void LayPanel(const Rect& area) { BlendRect(area, kPanelColor, kPanelOpacity); }

// The order matters: the panel is blended with what already lies under it, so the picture must be
// drawn first. The plain colour remains wherever the picture does not cover the window.
void ComposeBackground(DialogRef dialog, Backdrop backdrop) {
  FillRect(GetWindowPortBounds(dialog), kThemeDialogBackgroundColor);
  DrawImage(gBackgroundImport, Point());
  if (backdrop == Backdrop::kText) return FillRect(GetMainContentArea(dialog), kWhiteColor);
  LayPanel(GetMainContentArea(dialog));
  if (backdrop == Backdrop::kBillboard) LayPanel(GetDIRect(dialog, kProgressFrameItem).Inset(1, 1));
}

// On the first call for a backdrop, the whole port is captured right after composing. Nothing else
// may have been drawn in between, or it would be copied into every screen that shares the cache.
// Sharing also requires that those screens have the same window size and the same content area.
void DrawBackground(DialogRef dialog) {
  const DrawingScope scope(dialog);
  Image& cache = CacheOf(dialog);
  if (cache) return CopyBits(cache, GetWindowPortBounds(dialog));
  ComposeBackground(dialog, gBackdrops[dialog]);
  cache = CapturePort();
}

// Before the first drawing there is no cache yet, and the rectangle is erased plainly.
void EraseToBackground(DialogRef dialog, const Rect& rect) {
  const Image& cache = CacheOf(dialog);
  cache ? CopyBits(cache, rect) : EraseRect(rect);
}

// ---- The steps

Step ProgressStep() {
  // The uninstall choice comes before the kind of installer, so an updater whose popup stands on
  // it shows kUninstall. The test for 0 keeps a choice of 0 from matching when there is no such
  // item.
  if (gUnInstallItem != 0 && CurrentInstallChoice() == gUnInstallItem) return Step::kUninstall;
  switch (gInstallType.installKind) {
    case InstallKind::kUpdate: return Step::kUpdate;
    case InstallKind::kOtherWording: return Step::kRemove;
    default: return Step::kInstall;
  }
}

Step StepOf(DialogRef screen) {
  if (screen == gSplashDialog) return Step::kSplash;
  if (screen == gReadMeDialog) return Step::kReadMe;
  if (screen == gLicenseDialog) return Step::kLicense;
  if (screen == gDestinationDialog) return Step::kDestination;
  if (screen == gEasyDialog) return Step::kEasyCustom;
  return screen == gProgressDialog ? ProgressStep() : Step::kFinished;
}

Str255 GetScreenHeading(DialogRef screen) { return GetMessage({msg::kHeadingList, int16_t(StepOf(screen))}); }
Str255 GetBulletHeading(DialogRef screen) {
  return GetMessage({msg::kStepLabelList, int16_t(StepOf(screen))});
}

// With gCurScreen at 2 and gMaxCurScreen at 4, slot 2 is blue, slots 0, 1, 3 and 4 are gray, and
// those from 5 on are disabled. Steps that the user has gone back from thus still look reached.
const Image& BulletFor(int slot) {
  if (slot == gCurScreen) return gBlueComponent;
  return slot > gMaxCurScreen ? gDisabledComponent : gGrayComponent;
}

// ---- The items that every screen has

void DrawHeadingArea(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  TextSize(kHeadingTextSize);
  DrawThemeTextBox(GetScreenHeading(dialog), GetDIRect(dialog, item), {.wrap = Wrapping::kNone});
}

void DrawBulletArea(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  const Rect area = GetDIRect(dialog, item);
  TextSize(kScreenTextSize);
  Rect label = {area.top, area.left + kStepLabelIndent, area.top + kStepLabelHeight,
                area.right - kStepLabelMargin};
  for (int slot = 0; slot < std::ssize(gScreenArray); ++slot) {
    DialogRef screen = gScreenArray[slot];
    // The label moves down only after a step is drawn, so a skipped one leaves no gap. The slot
    // still counts it, as gCurScreen and gMaxCurScreen are compared with positions in
    // gScreenArray.
    if (screen == gEasyDialog && gInstallType.screenFlags.Has(ScreenFlag::kNoEasyCustom)) continue;
    DrawImage(BulletFor(slot), Point{label.top, area.left});
    // The colour need not be set back within the loop: slots only go up, so whatever follows is
    // ahead too.
    if (slot > gMaxCurScreen) RGBForeColor(kThemeInactiveTextColor);
    DrawThemeTextBox(GetBulletHeading(screen), label, {.wrap = Wrapping::kNone});
    label = label.Offset(0, kStepPitch);
  }
}

// The text and the rule after it stand out: a white copy of each lies under its darker copy, which is
// one pixel lower and one to the right. Both rules end at the item's right edge.
void DrawCopyWrtArea(DialogRef dialog, int item) {
  if (!IsWindowVisible(dialog)) return;
  // A copy, because the constant cannot be changed in place. Every drawing starts again from the
  // stored bytes.
  auto bytes = kCopyrightLine;
  DecryptData(bytes);
  const std::string text(bytes.begin(), bytes.end());

  const DrawingScope scope(dialog);
  TextSize(kSmallSystemFontSize);
  const int width = StringWidth(text);
  const Rect box = GetDIRect(dialog, item);
  // Measured after TextSize, since the rule begins where the text of that size ends.
  const int ruleLeft = box.left + width + kRuleGap;
  const auto draw = [&](const Rect& textBox, RGBColor textColor, RGBColor ruleColor, int ruleV) {
    RGBForeColor(textColor);
    DrawThemeTextBox(text, textBox, {.wrap = Wrapping::kNone});
    RGBForeColor(ruleColor);
    MoveTo(ruleLeft, ruleV);
    LineTo(box.right - 1, ruleV);
  };
  // White goes first, so that the darker copy covers it where they overlap. With box.bottom at 300
  // the white rule lies at 292 and the dark one at 293, and both begin at ruleLeft.
  draw(box, kWhiteColor, kWhiteColor, box.bottom - kRuleRise);
  draw(box.Offset(1, 1), kThemeInactiveTextColor, kRuleColor, box.bottom + 1 - kRuleRise);
}

}  // namespace

OSErr LoadTIFFPictures(std::initializer_list<TIFFPicture> pictures) {
  for (const TIFFPicture& picture : pictures) {
    const Result<Image> image = GetComponentFromTIFFResource(picture.id);
    if (!image) return image.error();
    // The member is a reference, so this writes to the caller's variable although the struct is
    // const. Pictures stored before a failure stay loaded.
    picture.image = *image;
  }
  return noErr;
}

OSErr InitBulletGraphics() {
  return LoadTIFFPictures({{kStepCurrentPictureID, gBlueComponent},
                           {kStepReachedPictureID, gGrayComponent},
                           {kStepAheadPictureID, gDisabledComponent}});
}

// A missing picture is no error and leaves an empty image. Loading it after a backdrop was cached
// would not change that backdrop.
void LoadBackgroundPicture() { gBackgroundImport = GetImporterForFile("Background").value_or(Image()); }

void ExitForMissingResource() {
  GenericTellUser(msg::kCannotStart, resNotFound);
  MyExitToShell(resNotFound);
}

// The backdrop is not set here; the caller adds it with InstallWindowBackgroundDrawProc.
DialogRef NewScreenDialog(ResID id, ChromeItems items) {
  DialogRef dialog = SetupDialog(id, Placement::kCentered);
  if (!dialog) ExitForMissingResource();
  SetWTitle(dialog, gArcName);
  SetDIProc(dialog, items.bullets, DrawBulletArea);
  SetDIProc(dialog, items.heading, DrawHeadingArea);
  SetDIProc(dialog, items.copyright, DrawCopyWrtArea);
  return dialog;
}

// The procedure looks the cache up at each erasure, so it can be installed before the background
// has been composed.
void InstallWindowBackgroundDrawProc(DialogRef dialog, Backdrop backdrop) {
  gBackdrops[dialog] = backdrop;
  SetWindowEraseProc(dialog, [dialog](const Rect& rect) { EraseToBackground(dialog, rect); });
}

void RedrawScreen(DialogRef dialog) {
  if (!IsWindowVisible(dialog)) return;
  const DrawingScope scope(dialog);
  BeginUpdate(dialog);
  // Must come before DrawDialog: it paints over the whole window, and may capture it for the
  // cache.
  DrawBackground(dialog);
  DrawDialog(dialog);
  My_QDFlushPortBuffer();
}

Rect ContentTextBox(DialogRef dialog, int item) {
  return GetDIRect(dialog, item).Inset(kContentMarginH, kContentMarginV);
}
