// A stream must expand alike whether it arrives whole, which is the decoder's quick path, or word by word.
// And any bytes must come back from being compressed.
#include "archive/decompressor.h"
#include "fuzz_target.h"
#include "support/stream_writer.h"

namespace {

// Holds all that one run of the decoder yields, so that two runs can be compared whole. Expand
// feeds a stream in portions of limited size and collects the output; Fuzz calls it with different
// limits and requires equal results. Since the error and the bytes both count, a damaged stream
// must fail with the same code after the same output.
struct Expansion {
  OSErr error = noErr;
  Bytes bytes;

  bool operator==(const Expansion&) const = default;
};

Expansion Expand(ByteSpan stream, size_t mostAtOnce) {
  // Kept between calls, so that no run spends time on allocating it.
  static Bytes workArea(2 * kQARN4BufferSize);
  Expansion result;
  const auto read = [&](MutableByteSpan buffer) {
    const size_t count = std::min(buffer.size(), mostAtOnce);
    std::copy_n(stream.begin(), count, buffer.begin());
    stream = stream.subspan(count);
    return count;
  };
  const auto write = [&](ByteSpan data) {
    result.bytes.insert(result.bytes.end(), data.begin(), data.end());
    return noErr;
  };
  QARN4PB block = {
      .readProc = read, .writeProc = write, .compressedSize = uint32_t(stream.size()), .workArea = workArea};
  result.error = QARN4(block);
  return result;
}

}  // namespace

std::vector<Bytes> Seeds() {
  std::string squares, runs;
  for (int i = 0; i < 300; ++i) squares += std::to_string(i * i) + ", ";
  while (runs.size() < 2 * kQARN4BufferSize) runs += squares;
  // The last seed mixes both block kinds. Its first block stops 100 bytes short of a full buffer,
  // so the 201 stored bytes run 101 past that boundary.
  return {CompressStream(AsBytes("abc")), CompressStream(AsBytes(squares)), CompressStream(AsBytes(runs)),
          StreamWriter()
              .Compressed(AsBytes(runs).first(kQARN4BufferSize - 100), false)
              .Stored(AsBytes(squares).first(201), false)
              .Compressed(AsBytes(squares), true)
              .Finish()};
}

void Fuzz(ByteSpan input) {
  // The input is taken as a stream here, and is mostly damaged; below it is plain data, which must
  // expand without an error.
  Require(Expand(input, kQARN4BufferSize) == Expand(input, 2));
  Require(Expand(CompressStream(input), kQARN4BufferSize) == Expansion{noErr, ToBytes(input)});
}
