// Copies of the billboard files in the user's temporary folder, so that a locked installer disk can be
// swapped for the next one while they are shown.
#pragma once

#include "platform/files/fsspec.h"

// noErr too when there is no need or no room for it; kUserStopped when the user stopped the run meanwhile.
// After any failure the billboards come from the bundle.
OSErr CreateBillboardMovieCache();

// Closes the current billboard too, when there is a cache.
void DeleteBillboardMovieCache();

// In the cache when it is there, else in the bundle.
Result<FSSpec> FindBillboardFile(uint32_t pictureID);
