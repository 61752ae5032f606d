// Which billboards an install run shows: a timed sequence, one for each disk, or one for each package. A
// billboard is known by its number, and 0 is none.
#pragma once

#include "platform/core/types.h"

extern bool gScaleBBPic;  // the next billboard to be shown is stretched to fill the area

// How the main bar steps through the billboards of packages and of a sequence.
constexpr int16_t kNoNextBillboard = 111;  // a percentage that is never passed
extern int16_t gBBNextProgPercent;         // the next one is due when this has been passed
extern int16_t gWhichPic;                  // the index of the one that is shown
extern int16_t gPackPicCount;
extern int16_t gSeqPicCount;
extern Ticks gSeqTickCount;  // the next one of a sequence does not come before this

// Chooses the billboards of the running language, and loads the help pictures of the list packages.
void GetBillboards();

// A parent installer may ask for none.
bool BillboardsAreWanted();

// Those of the coming run, in order.
std::vector<uint32_t> BillboardsOfRun();

// 0 too when none are wanted. Sets `gScaleBBPic`, and counts the run's billboards.
uint32_t GetFirstBillboardPict();

// Before a run: shows or hides the billboard area, and starts the stepping afresh.
void ResetBillboards();

// The run's billboard with that index, from 0. Both set `gScaleBBPic` for it, and the second starts its time.
uint32_t GetPackPictId(int index);
uint32_t GetSeqPictIdAndTick(int index);

// Whether that billboard of a disk is to be stretched.
bool ScaleDiskPic(uint32_t pictureID);

// Where in the bundle's Resources its file lies; empty for that folder itself.
std::string_view GetBillboardSubDir(uint32_t pictureID);
