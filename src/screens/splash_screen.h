// The splash screen, which shows the product's picture or plays its movie, and the steps of start-up that
// come just before it.
#pragma once

#include "platform/ui/dialogs.h"

enum SplashItem {
  kSplashContinueButton = 1,
  kSplashContentItem = 2,
  kSplashBackButton = 3,
  kSplashBulletsItem = 4,
  kSplashHeadingItem = 5,
  kSplashCopyrightItem = 6,
};

extern DialogRef gSplashDialog;         // null when there is no splash screen
extern DialogRef gGatheringInfoDialog;  // only while start-up searches for an earlier installation

// Looks for the default destination and gives external code its start-up call, either of which may end the
// program. Then makes the screen, if there is to be one.
void SetupSplash(int16_t& matchCount);
// The dialog with its picture or movie.
void DisposeSplashScreen();

void HandleSplashItems(int item, EventRecord& event);
void HandleSplashKeyDown(EventRecord& event);

// Without a movie these do nothing.
void StartSplashMovie();
void StopSplashMovie();
void IdleSplashMovie(EventRecord& event);
