// The screen on which the user chooses a volume or a folder to install into.
#pragma once

#include "platform/ui/dialogs.h"

enum DestinationItem {
  kDestinationContinueButton = 1,
  kDestinationSelectButton = 2,
  kDestinationContentItem = 4,
  kDestinationBackButton = 5,
  kDestinationBulletsItem = 6,
  kDestinationHeadingItem = 7,
  kDestinationCopyrightItem = 8,
  kDestinationStripItem = 9,
  kDestinationPictureItem = 10,
  kDestinationPromptItem = 11,
};

extern DialogRef gDestinationDialog;  // null when the installer has no such screen

// Loads each picture that there is of those that mark a volume as chosen or refused. The result is the
// first error.
OSErr InitDiskGraphics();

void SetupDestinationDialog();

void HandleDestinationItems(int item);
void HandleDestinationContentClick(const EventRecord& event);
void HandleDestinationKeyDown(const EventRecord& event);

// Shows a new destination, or a new list of volumes. Without the screen it does nothing.
void ChangeDestinationSelection();
