/*
 * Keeps the current destination and, apart from it, the folder that was chosen last, so that the
 * user can go to a volume and back. ChangedDestination derives the kind, name and icon from a new
 * pair of volume and directory, and refreshes the screens. The two Use functions only switch
 * between known places and leave the redrawing to their caller. Each of these marks the
 * selection's size for recalculation, and CreateInstallPrompt words the result.
 */
#include "screens/destination.h"

#include "archive/install_choices.h"
#include "archive/selection_size.h"
#include "common/file_layer.h"
#include "common/unicode_text.h"
#include "platform/files/names.h"
#include "screens/candidate_volumes.h"
#include "screens/destination_screen.h"
#include "screens/easy_items.h"
#include "screens/easy_screen.h"
#include "screens/install_folder.h"
#include "shell/settings.h"

SFReply gReply;
DirID gDirID = fsRtDirID;
DestKind gDestKind = DestKind::kVolumeRoot;
int16_t gMatchesFound = 0;

VRefNum gFolderVRefNum = 0;
DirID gFolderDirID = 0;
IconRef gCustomIconRef;

namespace {

// The kind of installer decides first, then the uninstall choice, then whether a folder is to be
// created. A plain installation into a folder with an empty gInstallFolderName gives
// kInstallInFolder.
Message PromptMessage() {
  const bool inFolder = gDestKind == DestKind::kFolder;
  switch (gInstallType.installKind) {
    case InstallKind::kUpdate: return inFolder ? msg::kUpdateInFolder : msg::kUpdateOnDisk;
    case InstallKind::kOtherWording: return inFolder ? msg::kRemoveFromFolder : msg::kRemoveFromDisk;
    default: break;
  }
  if (CurrentInstallChoice() == gUnInstallItem) return msg::kUninstallFromDisk;
  if (gInstallFolderName.empty()) return inFolder ? msg::kInstallInFolder : msg::kInstallOnDisk;
  return inFolder ? msg::kInstallFolderInFolder : msg::kInstallFolderOnDisk;
}

void ReplaceFirst(CFString& text, CFStringView mark, CFStringView value) {
  if (const size_t position = text.find(mark); position != CFString::npos) {
    text.replace(position, mark.size(), value);
  }
}

}  // namespace

OSErr ChangedDestination(EasyRedraw redraw) {
  gRecalcSelSize = true;
  const bool isRoot = gDirID == fsRtDirID;
  gDestKind = isRoot ? DestKind::kVolumeRoot : DestKind::kFolder;
  // The kind and the icon are set before it is known whether the folder exists. A caller that
  // wants the old destination back after a failure must restore them itself.
  if (!isRoot) gCustomIconRef = GetIconRefFromFile(ItemIn(ChosenDestination(), {}));

  const Result<CatInfo> folder = GetCatalogNameInfo(ItemIn(ChosenDestination(), {}));
  if (folder) {
    gReply.fName = folder->spec.name;
    // Arriving at a root this way forgets the remembered folder, whereas UseVolumeAsDestination
    // keeps it.
    gFolderVRefNum = isRoot ? VRefNum{0} : gReply.vRefNum;
    if (!isRoot) gFolderDirID = gDirID;
    // A parent's destination may come before there is a popup, and with it a selection to measure.
    if (redraw == EasyRedraw::kYes && gEasyCustomPopMenu) {
      DrawDriveFreeSize(gEasyDialog, kEasyFreeSizeItem);
      EDInstallButton(SizeRedraw::kYes);
    }
  }
  ChangeDestinationSelection();
  return folder.error();
}

// Needs a remembered folder, that is, a gFolderVRefNum other than 0.
void UseFolderAsDestination() {
  gReply.vRefNum = gFolderVRefNum;
  gDirID = gFolderDirID;
  gDestKind = DestKind::kFolder;
  gRecalcSelSize = true;
}

void UseVolumeAsDestination(VRefNum volume) {
  gReply.vRefNum = volume;
  gDirID = fsRtDirID;
  gDestKind = DestKind::kVolumeRoot;
  gRecalcSelSize = true;
}

CFString GetLongFolderName(FolderID folder) {
  return FSGetUnicodeName(ItemIn(folder, {})).value_or(FromMacRoman(gReply.fName));
}

CFString CreateInstallPrompt() {
  // The folder has been lost, so there is no place to name.
  if (gDestKind == DestKind::kFolder && gFolderVRefNum == 0) return {};
  CFString prompt = MyCFStringCreateWithBytes(GetMessage(PromptMessage()));
  ReplaceFirst(prompt, u"^I", MyCFStringCreateWithBytes(gInstallFolderName));
  ReplaceFirst(prompt, u"^F", GetLongFolderName(ChosenDestination()));
  if (const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum)) {
    ReplaceFirst(prompt, u"^D", volume->displayName);
  }
  return prompt;
}
