// The progress screen, which the install run, the actions and the uninstall drive. The counters work with or
// without its window.
#pragma once

#include <string_view>

#include "common/messages.h"
#include "platform/ui/dialogs.h"

enum ProgressItem {
  kProgressStopButton = 1,
  kProgressBillboardItem = 2,
  kProgressFrameItem = 3,
  kProgressCountItem = 4,
  kProgressStateItem = 5,
  kProgressNameItem = 6,
  kProgressBarItem = 7,
  kProgressLabelItem = 8,
  kProgressCopyrightItem = 9,
  kProgressFileBarItem = 11,
  kProgressBulletsItem = 12,
  kProgressHeadingItem = 13,
};

constexpr int kFullPercent = 100;

// The ticks between two of the install run's checks for Stop.
constexpr Ticks kOrdinaryCheckTicks = 90;
constexpr Ticks kLivelyCheckTicks = 5;  // during a search or a movie
extern Ticks gNextCheckTicks;

extern DialogRef gProgressDialog;
extern ControlRef gStopButton;
extern bool gClickedStop;
extern bool gShowingBarber;  // indeterminate mode
extern bool gBillboardAreaVisible;

// Of the whole run, and of the current file.
extern uint64_t gProgressMaximum;
extern uint64_t gProgressCurrent;
extern uint64_t gFileProgressMaximum;
extern uint64_t gFileProgressCurrent;

// The window has a second bar when the archive has an update file, or a child that reports its progress.
void InitProgressWindow();

void ResetProgress(uint64_t maximum);
void ResetFileProgress(uint64_t maximum);
void Add2Progress(uint64_t amount);  // to both bars
void SetFileProgress(uint64_t value);
void CompleteProgress();

void SetProgressnFiles(int32_t count);
void SetProgressReadWrite(Message state);  // one of `msg::kState...`
void SetProgressFileName(std::string_view name);

// Redraws the whole window at once.
void ForceProgressUpdate();

void ShowHideSearchProgress(bool show);

struct IndeterminateOptions {
  bool showCount = false;
  bool stopEnabled = false;
};

// Neither does anything when the window is in that mode already.
void Switch2IndeterminateProgress(std::string_view message, IndeterminateOptions options = {});
void Switch2NormalProgress();

// A blank file bar stays empty, whatever its counters say.
enum class FileBar { kBlank, kLive };
void SetPatchBarProc(FileBar bar);
// The updater plug-in fills a blank one itself.
void SetPatchBarValue(int percent);

// Without the billboard, the progress items move to the middle of the window.
void ShowHideBillboardArea(bool show);

// Handles one event. True when it was a click on Stop, or a request to quit.
bool ProgressAbort();

void HandleProgressItems(int item, EventRecord& event);
