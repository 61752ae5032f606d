/*
 * The count goes up before it is compared, so the first call is number 1 and 0 matches none.
 */
#include "platform/files/host_faults.h"

namespace host {
namespace {

int gCallCount = 0;
int gFailingCall = 0;
OSErr gFailure = noErr;

}  // namespace

void FailFileCall(int n, OSErr error) {
  gCallCount = 0;
  gFailingCall = n;
  gFailure = error;
}

int FileCallCount() { return gCallCount; }

OSErr BeginFileCall() { return ++gCallCount == gFailingCall ? gFailure : noErr; }

}  // namespace host
