// What a parent installer asks of a program that it launches. The eight bytes are stored with the sub-launch
// action, and travel to the child in the install event.
#pragma once

#include "platform/core/big_endian.h"

enum class LaunchFlag {
  kIsInstaller = 0,  // it is sent the install event
  kWait = 1,         // the parent shows its name, and waits for it
  kReport = 2,       // it sends its progress and its result
};

enum class LaunchScreen {
  kSplash = 0,
  kLicense = 1,
  kReadMe = 2,
  kBillboards = 3,
  kPassDestination = 4,
  kProgressInParent = 5,  // the child hides its progress window
};

enum class LaunchFlow { kNoEasyCustom = 0, kNoStopButton = 1, kNoFinished = 2 };

// The defaults are those of an installer that was sent none.
struct LaunchOptions {
  bool Has(LaunchScreen screen) const { return screenFlags.Has(screen); }

  uint8_t reserved = 0;
  BitField<1, LaunchFlag> launchFlags;
  BitField<1, LaunchScreen> screenFlags = {{0xFB}};  // all but `kProgressInParent`
  BitField<1, LaunchFlow> flowFlags;
  BitField<4> packageMask;  // unless empty, which of the first 32 rows of the Custom list start checked
};
static_assert(sizeof(LaunchOptions) == 8);
