// The disk space that the selection needs.
#pragma once

#include "archive/file_item.h"

extern uint64_t gSelectedSize;  // the last result for the whole selection
extern bool gRecalcSelSize;     // set it when the selection or the destination changes
extern uint64_t gInstallSize;   // the forks' plain lengths: the end of the progress bar
extern uint32_t gFileInstallCount;

struct SizeQuery {
  bool easyInstall = false;
  uint32_t blockSize = 1;       // of the volume in question
  bool outsideOnly = false;     // only what goes elsewhere than the install folder; never cached
  bool useItemResFile = false;  // external code finds its resources in each entry's own file
};

// May run external code for every file.
uint64_t GetSelectedSize(const SizeQuery& query);
