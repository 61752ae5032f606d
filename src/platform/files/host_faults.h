// The seam at which a test makes the file system fail.
#pragma once

#include "platform/core/errors.h"

namespace host {

// Counts the file calls from 0 again, and makes call number `n`, from 1, fail with `error` without doing its
// work. 0 fails none.
void FailFileCall(int n, OSErr error = ioErr);
int FileCallCount();

// Every file call that reaches the disk asks this first, once.
OSErr BeginFileCall();

}  // namespace host
