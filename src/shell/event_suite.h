// The Apple events by which a script or a parent installer drives this installer, and a child reports to it.
#pragma once

#include "actions/launch_options.h"
#include "platform/system/apple_events.h"

constexpr OSType kInstallerSuite = "Qnbr"_os;
constexpr OSType kEasyCustomEvent = "Qnec"_os;
constexpr OSType kSelectPackageEvent = "Qnse"_os;
constexpr OSType kDeselectPackageEvent = "Qnds"_os;
constexpr OSType kInstallEvent = "Qnin"_os;
constexpr OSType kAutoInstallEvent = "Qnai"_os;  // from a parent, with its launch options
constexpr OSType kSelectDriveEvent = "Qnsd"_os;
constexpr OSType kUpdateDrivesEvent = "Qnud"_os;
constexpr OSType kFinishedEvent = "Fini"_os;
constexpr OSType kProgressEvent = "Prog"_os;
constexpr OSType kAbortEvent = "Abor"_os;

constexpr OSType kSublaunchTextKey = "SUBL"_os;
constexpr OSType kInstallLocationKey = "INLC"_os;

extern LaunchOptions gSublaunchExtra;
extern ProcessSerialNumber gCallerPSN;  // the parent, which is sent the progress and the result
extern bool gUSBInstaller;              // the parent wants them, or the installer is unattended
extern bool gIsSubInstaller;            // a parent's install event was waiting at start-up
extern bool gAScriptInstall;            // a script or a parent drives this install
extern bool gScriptHasSpoken;           // it has sent an event other than those between parent and child
extern bool gWasPassedInstallLoc;       // the parent chose the destination

extern bool gReceivedAbortEvent;  // the run is to stop without a question
extern bool gUserQuit;            // a quit event came during the run, and counts as a click on Stop

extern VRefNum gNewVol;  // the volume that was mounted last

// Installs the handlers, and merges the options of a parent's waiting install event into the settings.
void Check4AppleEvents();
