// A catalog may loop, to ask a question again or to wait for something. A damaged one may loop for ever, with
// nobody there to stop it.
#pragma once

#include "platform/core/errors.h"

// Whether the walk's progress screen lets the user stop it.
enum class StopButton { kOffered, kDisabled };

// One for each walk of the catalog.
class JumpGuard {
 public:
  explicit JumpGuard(StopButton stop) : stop_(stop) {}

  // Told of every step. Where nobody can press Stop, too many that lead back tell the user, and give an
  // error. A loop that a file, a script or a plug-in can bring to its end may go round as often as it likes.
  OSErr Check(int from, int to);

 private:
  bool SomebodyCanStop() const;

  StopButton stop_;
  int jumpsBack_ = 0;
};
