#include "platform/system/signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t gTerminationRequested = 0;

void NoteSignal(int /*signal*/) { gTerminationRequested = 1; }
void IgnoreSignal(int /*signal*/) {}

}  // namespace

void CatchTerminationSignals() {
  gTerminationRequested = 0;  // one that a run before this in the same process had is not for this one
  struct sigaction action = {};
  action.sa_flags = SA_RESTART;
  action.sa_handler = NoteSignal;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);

  // A closed standard error must not end a run half-way. Unlike SIG_IGN, a handler is not passed on to
  // scripts.
  action.sa_handler = IgnoreSignal;
  sigaction(SIGPIPE, &action, nullptr);
}

bool TerminationRequested() { return gTerminationRequested != 0; }
