// A catalog may loop, to ask a question again, say. A damaged one may loop for ever, with nobody there to
// stop it.
#pragma once

#include "common/alerts.h"

// One for each walk of the catalog.
class JumpGuard {
 public:
  // Told of every step. After too many that lead back it tells the user, and gives an error.
  OSErr Check(int from, int to) {
    if (to > from || ++jumpsBack_ <= kMostJumpsBack) return noErr;
    GenericTellUser(msg::kArchiveUnreadable, paramErr);
    return paramErr;
  }

 private:
  static constexpr int kMostJumpsBack = 1000;

  int jumpsBack_ = 0;
};
