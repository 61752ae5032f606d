// The last screen: how the run ended, and whether to quit, restart or install more.
#pragma once

#include "common/messages.h"
#include "platform/ui/dialogs.h"

enum FinishedItem {
  kFinishedFirstButton = 1,
  kFinishedSecondButton = 2,
  kFinishedThirdButton = 3,
  kFinishedMessageItem = 4,
  kFinishedBulletsItem = 6,
  kFinishedHeadingItem = 7,
  kFinishedCopyrightItem = 8,
};

extern DialogRef gFinishedDialog;  // null when the installer has no such screen

void InitFinishedScreen();

enum class InstallOutcome { kInstalled, kNothingInstalled };

// Both move on to the finished screen. Without one, they end the program.
void RestartMessage(InstallOutcome outcome);
void UninstallFinishedMessage(Message message, bool showBillboardArea);

void HandleFinishedItems(int item);
void HandleFinishedKeyDown(const EventRecord& event);

// Indexes into `msg::kFinishedInstallList`.
enum class RestartQuestion { kRestartOrQuit = 25, kMustRestart = 29 };

// Asks an installer's last question, and gives the number of the button: 1 is Restart. With a finished
// screen, which has asked already, it is 1 at once.
int InstallFinished(RestartQuestion question);
