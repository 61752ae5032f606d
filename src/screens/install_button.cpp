/*
 * Carries out a press of Install from the look at the destination volume to the refresh of the
 * Easy screen. `PressInstall` holds `gInstallPressed` throughout, then either reports the reason
 * that `FindRefusal` gives or runs the extraction. A refusal leaves its code in
 * `gInstallerStatus`, and `gDoneFlag` ends the work when there is no screen to return to.
 */
#include "screens/install_button.h"

#include "archive/install_choices.h"
#include "archive/selection_size.h"
#include "common/alerts.h"
#include "install/install_run.h"
#include "install/segments.h"
#include "platform/core/scope_exit.h"
#include "screens/candidate_volumes.h"
#include "screens/easy_items.h"
#include "screens/easy_screen.h"
#include "screens/package_list.h"
#include "screens/sequence.h"
#include "shell/event_suite.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/settings.h"

namespace {

constexpr OSErr kForeignVolumeErr = -58;

bool gInstallPressed = false;

struct Refusal {
  Message message;
  OSErr status;
};

// The first test that fails decides the message: a locked disk that is also too small is reported
// as locked. The volume must be tested for presence first, since the other tests read it.
std::optional<Refusal> FindRefusal(const std::optional<VolumeRec>& volume) {
  if (!volume) return Refusal{msg::kDiskGone, nsvErr};
  if (volume->isLocked) return Refusal{msg::kDiskLocked, vLckdErr};
  gRecalcSelSize = true;
  if (volume->freeBytes < NeededSize(volume->blockSize)) return Refusal{DiskFullMessage(), dskFulErr};
  if (volume->IsRefused()) return Refusal{msg::kDiskNotSupported, kForeignVolumeErr};
  return std::nullopt;
}

void Refuse(const Refusal& refusal, const std::optional<VolumeRec>& volume) {
  if (volume) ParamText(ToUTF8(volume->displayName));
  GenericTellUser(refusal.message);
  gInstallerStatus = refusal.status;
  const bool userCanChoose = !gAScriptInstall && !gInstallType.screenFlags.Has(ScreenFlag::kNoEasyCustom);
  // Where the user can choose, the current screen simply stays. Otherwise the previous screen is
  // tried, and the installer is done only if that fails.
  if (!userCanChoose && !ShowPreviousScreen()) gDoneFlag = true;
}

void RunInstall() {
  gVolume = gOrigVRefNum;
  gSourceDirID = gOrigDirID;
  ExtractAll(CurrentInstallChoice());

  UpdateFreeSizes();
  DrawDriveFreeSize(gEasyDialog, kEasyFreeSizeItem);
  if (gDoneFlag) return;
  if (CurrentInstallChoice() == gCustomItem) {
    MakeCheckedPackVisible();
  } else {
    EDInstallButton();
  }
}

}  // namespace

void PressInstall() {
  // The run handles events, and one of them may be a request to install.
  if (gInstallPressed) return;
  const ScopedValue pressed(gInstallPressed, true);

  const std::optional<VolumeRec> volume = DestinationVolume();
  if (const auto refusal = FindRefusal(volume)) {
    Refuse(*refusal, volume);
  } else {
    RunInstall();
  }
}

bool InstallIsUnderway() { return gInstallPressed || InstallIsRunning(); }
