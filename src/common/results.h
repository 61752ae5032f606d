// The installer's own result codes, which travel in an `OSErr` beside the platform's.
#pragma once

#include "platform/core/errors.h"

constexpr OSErr kSkipped = -1;       // the entry was passed over; never reported, and never ends a run
constexpr OSErr kUserStopped = -11;  // the run is rolled back without a message
