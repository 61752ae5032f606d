/*
 * Keeps at most one billboard open for the progress dialog, as a picture or else as a movie.
 * Setting another one disposes of the old one first, then opens, draws and starts the new one. A
 * movie needs regular calls to play on, so starting and idling it choose the lively check
 * interval, and stopping it goes back to the ordinary one.
 */
#include "screens/billboard_display.h"

#include "archive/catalog.h"
#include "common/dialog_utils.h"
#include "common/drawing_utils.h"
#include "screens/billboard_cache.h"
#include "screens/billboards.h"
#include "screens/bundle_media.h"
#include "screens/progress.h"
#include "shell/event_suite.h"

std::optional<Movie> gBBMovie;
uint32_t gFirstBillboardID = 0;

namespace {

Image gBBComponent;
// `gScaleBBPic` changes with every question about billboards, so the one that shows keeps its own.
MediaFit gBBFit = MediaFit::kCentered;

void SetupBBPict(uint32_t pictureID) {
  DisposeBillboard();
  gBBFit = gScaleBBPic ? MediaFit::kStretched : MediaFit::kCentered;
  const Result<FSSpec> file = FindBillboardFile(pictureID);
  if (!file) return;
  // A file is tried as a movie only after it has failed to open as a picture.
  gBBComponent = GetGraphicsImporterForFile(*file).value_or({});
  if (gBBComponent) return;
  gBBMovie =
      OpenMovieInFrame(*file, gProgressDialog, GetDIRect(gProgressDialog, kProgressBillboardItem), gBBFit);
}

}  // namespace

void SetProgressPict(uint32_t pictureID) {
  if (!BillboardsAreWanted() || gUSBInstaller || pictureID == 0) return;
  // Only the first call is held back. Once the number is stored, a second call with it goes
  // through and shows it.
  if (gBBHdrRec.useCache && gFirstBillboardID == 0) {
    gFirstBillboardID = pictureID;
    return;
  }
  SetupBBPict(pictureID);
  DrawProgPict(gProgressDialog, kProgressBillboardItem);
  StartBBMovie();
}

void DrawProgPict(DialogRef dialog, int item) {
  const DrawingScope scope(dialog);
  DrawGrayFrame(dialog, item);
  if (gBBMovie) {
    gBBMovie->Draw();
  } else if (gBBComponent) {
    DrawPictureInFrame(gBBComponent, GetDIRect(dialog, item), gBBFit);
    My_QDFlushPortBuffer();
  }
}

void StartBBMovie() {
  if (!gBBMovie) return;
  gNextCheckTicks = kLivelyCheckTicks;
  gBBMovie->Start();
  gBBMovie->Task();
}

void StopBBMovie() {
  if (!gBBMovie) return;
  gNextCheckTicks = kOrdinaryCheckTicks;
  gBBMovie->Stop();
}

void IdleBBMovie(EventRecord& event) {
  if (!gBBMovie) return;
  gNextCheckTicks = kLivelyCheckTicks;
  HandleBBMovieEvent(event);
  gBBMovie->Task();
}

bool HandleBBMovieEvent(EventRecord& event) { return HandleMovieEvent(gBBMovie, event); }

void DisposeBillboard() {
  gBBComponent = {};
  // Must come before the reset: without a movie it returns at once, and the lively interval would
  // stay.
  StopBBMovie();
  gBBMovie.reset();
}
