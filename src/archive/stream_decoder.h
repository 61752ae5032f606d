// The compressed stream: the blocks of RFC 1951 without the fixed-code kind, in 16-bit words, with stored
// blocks that begin and end on a word.
#pragma once

#include "archive/stream_buffers.h"

// Decodes blocks up to the final one and flushes the output. Throws `StreamError`.
void DecodeStream(StreamInput& input, StreamOutput& output);
