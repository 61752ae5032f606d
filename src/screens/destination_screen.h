// The screen on which the user chooses a volume or a folder to install into.
#pragma once

#include "platform/ui/dialogs.h"

extern DialogRef gDestinationDialog;  // null when the installer has no such screen

// The pictures that mark a volume as chosen or refused. The result is the first error.
OSErr InitDiskGraphics();

void SetupDestinationDialog();

void HandleDestinationItems(int item);
void HandleDestinationContentClick(const EventRecord& event);
void HandleDestinationKeyDown(const EventRecord& event);

// Show a new list of volumes, or a new destination. Without the screen they do nothing.
void ChangeNumVolumes();
void ChangeDestinationSelection();
