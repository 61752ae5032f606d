// A catalog may loop, to ask a question again or to wait for something. A damaged one may loop for ever, with
// nobody there to stop it.
#pragma once

#include "platform/core/errors.h"

// One for each walk of the catalog.
class JumpGuard {
 public:
  // Told of every step. After too many that lead back it tells the user, and gives an error. A loop that a
  // file, a script or a plug-in can bring to its end may go round as often as it likes.
  OSErr Check(int from, int to);

 private:
  int jumpsBack_ = 0;
};
