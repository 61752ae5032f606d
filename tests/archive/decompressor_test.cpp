/*
 * Feeds hand-built and encoder-made streams to QARN4, which expands DEFLATE data whose bytes are
 * swapped in pairs, and checks the output, the error codes and the calls it makes. An Expansion
 * holds the compressed bytes and a parameter block whose procedures hand them out and log the
 * traffic. StreamWriter and BlockWithCodes spell out blocks where exact codes matter, while Noise
 * and Prose give CompressStream data to encode. QARN4 keeps buffers between calls, so a test that
 * depends on them disposes of them first. The last two tests check the running CRC and the byte
 * substitution.
 */
#include "archive/decompressor.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "archive/crc.h"
#include "archive/substitution.h"
#include "common/results.h"
#include "support/stream_writer.h"

namespace {

// The procedures capture this, so an Expansion must stay where it was built: those of a copy would
// still use the first one's stream and output. Run does not rewind taken, so one object serves a
// single successful run, though runs refused before the first read may precede it.
struct Expansion {
  explicit Expansion(Bytes compressed) : stream(std::move(compressed)) {}

  OSErr Run() {
    block.compressedSize = stream.size();
    return QARN4(block);
  }

  Bytes stream, output;
  size_t mostAtOnce = SIZE_MAX, taken = 0;
  std::vector<size_t> requests, writes;
  // Declared before block, whose initializer takes a view of it. One byte less than these two
  // buffers is refused with -2.
  Bytes area = Bytes(2 * kQARN4BufferSize, 0xEE);
  QARN4PB block = {.readProc =
                       [this](MutableByteSpan buffer) {
                         requests.push_back(buffer.size());
                         // The count is not cut at the stream's end, so this relies on QARN4
                         // asking for no more than compressedSize leaves.
                         const size_t count = std::min(buffer.size(), mostAtOnce);
                         std::copy_n(stream.begin() + taken, count, buffer.begin());
                         taken += count;
                         return count;
                       },
                   .writeProc =
                       [this](ByteSpan data) {
                         writes.push_back(data.size());
                         output.insert(output.end(), data.begin(), data.end());
                         return noErr;
                       },
                   .workArea = area};
};

Bytes Noise(size_t size) {
  // Seeding by the size makes the bytes the same in every run.
  std::mt19937 random(size);
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = random();
  return bytes;
}

// Skewed literals, which get long codes, between repeats of every length and distance.
Bytes Prose(size_t size) {
  std::mt19937 random(size);
  Bytes bytes;
  while (bytes.size() < size) {
    // The number of trailing zeros is 0 half of the time, 1 a quarter, and so on, and the added
    // bit stops it at 20. Three zeros give 21 to 23; the largest byte is 20 * 7 + 2 = 142.
    bytes.push_back(std::countr_zero(random() | 1U << 20) * 7 + random() % 3);
    if (random() % 4 != 0) continue;
    // The bound is a power of two from 2 to 32768, the longest distance DEFLATE has, cut to the
    // bytes there are so far.
    const size_t distance = 1 + random() % std::min<size_t>(bytes.size(), size_t{2} << random() % 15);
    // Up to 511 bytes, each measured from the moving end, so a repeat may overlap itself: distance
    // 1 makes a run of one byte.
    for (int left = random() % (4 << random() % 8); left > 0; --left)
      bytes.push_back(*(bytes.end() - distance));
  }
  bytes.resize(size);
  return bytes;
}

// The head of a final dynamic block with those code lengths, by symbol.
StreamWriter BlockWithCodes(const std::map<int, int>& literals, const std::map<int, int>& distances) {
  StreamWriter stream;
  // The counts are stored less their minimum: 29 means 286 literal codes, the next 29 means 30
  // distance codes, and 15 means all 19 code length codes.
  stream.Bits(1, 1).Bits(2, 2).Bits(286 - 257, 5).Bits(30 - 1, 5).Bits(19 - 4, 4);
  // The first three in DEFLATE's order are the repeat codes 16 to 18, which stay unused. The other
  // sixteen fill a four-bit code exactly.
  for (int i = 0; i < 19; ++i) stream.Bits(i < 3 ? 0 : 4, 3);  // so length n has the four-bit code n
  for (const auto& [lengths, count] : {std::pair(literals, 286), std::pair(distances, 30)}) {
    for (int symbol = 0; symbol < count; ++symbol) {
      const int length = lengths.contains(symbol) ? lengths.at(symbol) : 0;
      // Huffman codes go in from their highest bit, unlike the numbers above: length 2 is written
      // as 0, 0, 1, 0.
      for (int bit = 3; bit >= 0; --bit) stream.Bits(length >> bit, 1);
    }
  }
  return stream;
}

// 0 is the literal 'a'; 10 ends the block; 11 is a match of 258 bytes from 1 back (then 0) or 4 back (then
// 1).
StreamWriter TinyBlock() { return BlockWithCodes({{'a', 1}, {256, 2}, {285, 2}}, {{0, 1}, {3, 1}}); }
StreamWriter& MatchFourBack(StreamWriter& stream) { return stream.Bits(0b111, 3); }
// The lowest bit goes first, so 0b01 is the code 10. The writer is taken by value, so the caller's
// own is not ended.
Bytes Ended(StreamWriter stream) { return stream.Bits(0b01, 2).Finish(); }

TEST(Decompressor, ExpandsAStoredBlockFromSwappedWords) {
  // Read as big-endian words: 1 for a final stored block, the length 3, its complement 0xFFFC,
  // then 0x6261 and 0x0063, whose low bytes come first and give "abc".
  Expansion expansion({0x00, 0x01, 0x00, 0x03, 0xFF, 0xFC, 0x62, 0x61, 0x00, 0x63});
  ASSERT_EQ(expansion.Run(), noErr);
  EXPECT_EQ(AsText(expansion.output), "abc");
  EXPECT_EQ(expansion.block.expandedSize, 3U);
}

TEST(Decompressor, ExpandsWhatAnotherEncoderWroteHoweverItArrives) {
  for (const Bytes& data : {Bytes(), Prose(1), Prose(700), Prose(65274), Prose(65536), Prose(900001),
                            Noise(65536), Noise(200001), Bytes(300000, 'x')}) {
    for (const size_t mostAtOnce : {SIZE_MAX, size_t{1000}, size_t{2}}) {
      SCOPED_TRACE(std::to_string(data.size()) + " bytes, by " + std::to_string(mostAtOnce));
      Expansion expansion(CompressStream(data));
      expansion.mostAtOnce = mostAtOnce;
      ASSERT_EQ(expansion.Run(), noErr);
      EXPECT_TRUE(expansion.output == data);
    }
  }
}

TEST(Decompressor, ReadsAndWritesInWholeBuffers) {
  Expansion stored(CompressStream(Noise(65536 + 10)));
  ASSERT_EQ(stored.Run(), noErr);
  // The stream is longer than one buffer, so it takes a full request and one for exactly the rest.
  EXPECT_EQ(stored.requests, (std::vector<size_t>{65536, stored.stream.size() - 65536}));
  EXPECT_EQ(stored.writes, (std::vector<size_t>{65536, 10}));

  StreamWriter literals = TinyBlock();
  for (int i = 0; i < 100000; ++i) literals.Bits(0, 1);
  Expansion coded(Ended(literals));
  ASSERT_EQ(coded.Run(), noErr);
  // The sum is 100000, and the last write is 32768 + 2220. That agrees with a decoder that holds
  // back 32768 bytes at each earlier write, as later matches may reach that far.
  EXPECT_EQ(coded.writes, (std::vector<size_t>{32506, 32506, 34988}));
}

TEST(Decompressor, CopiesMatchesAcrossAFlushAfterStoredBlocks) {
  // The sizes lie around one 65536-byte buffer. With 65538, the first match starts copying at
  // 65534, two bytes before the boundary and two after it.
  for (const size_t size : {65270, 65400, 65535, 65536, 65538}) {
    Bytes data = Noise(size);
    // A stored length has 16 bits, so 65536 bytes need two blocks. Neither is final, because the
    // coded block appended below ends the stream.
    Bytes stream = StreamWriter()
                       .Stored(ByteSpan(data).first(1001), false)
                       .Stored(ByteSpan(data).subspan(1001), false)
                       .Finish();
    StreamWriter matches = TinyBlock();
    const Bytes block = Ended(MatchFourBack(MatchFourBack(matches)));
    stream.insert(stream.end(), block.begin(), block.end());
    for (int i = 0; i < 2 * 258; ++i) data.push_back(*(data.end() - 4));

    Expansion expansion(stream);
    ASSERT_EQ(expansion.Run(), noErr) << size;
    EXPECT_TRUE(expansion.output == data) << size;
  }
}

TEST(Decompressor, RefusesBadStreams) {
  StreamWriter early = TinyBlock();
  // Three literals, then a match from 4 back, which is one byte before the start.
  MatchFourBack(early.Bits(0, 3));
  StreamWriter earlyInLongStream = early;
  for (int i = 0; i < 1000; ++i) earlyInLongStream.Bits(0, 1);
  StreamWriter overrun;  // only the codes for one zero and for many: 138 three times are too many
  // The block announces 257 + 1 = 258 lengths. A one and seven more ones mean 11 + 127 = 138
  // zeros, so the second repeat already reaches 276.
  overrun.Bits(0b101, 3).Bits(0, 14).Bits(0, 6).Bits(1, 3).Bits(1, 3).Bits(0xFFFFFF, 24);

  // Some of these are legal DEFLATE that QARN4 still refuses, such as fixed codes and a lone
  // distance code. Three one-bit codes are too many because two fill the code space. An empty set
  // of distance codes is an error once a match needs one.
  const struct {
    const char* what;
    Bytes stream;
    OSErr error;
  } cases[] = {
      {"nothing", {}, -10},
      {"a wrong complement", {0x00, 0x01, 0x00, 0x03, 0xFF, 0xFD}, -10},
      {"fixed codes", {0x00, 0x03}, -9},
      {"block type 3", {0x00, 0x07}, -9},
      {"287 literal codes", StreamWriter().Bits(0b101, 3).Bits(30, 5).Bits(0, 9).Finish(), -7},
      {"31 distance codes", StreamWriter().Bits(0b101, 3).Bits(0, 5).Bits(30, 9).Finish(), -7},
      {"a repeat past the lengths", overrun.Finish(), -7},
      {"a lone distance code", BlockWithCodes({{0, 1}, {256, 1}}, {{0, 1}}).Finish(), -4},
      {"too many short codes", BlockWithCodes({{0, 1}, {1, 1}, {256, 1}}, {}).Finish(), -5},
      {"no literal codes", BlockWithCodes({}, {}).Finish(), -8},
      {"a match without distance codes", BlockWithCodes({{256, 1}, {257, 1}}, {}).Bits(1, 1).Finish(), -8},
      {"a match from before the start", Ended(early), -8},
      {"the same, far from the end", Ended(earlyInLongStream), -8},
      {"an end where zeros mean a literal", TinyBlock().Finish(), -39},
      {"a stored block cut short", {0x00, 0x01, 0x10, 0x00, 0xEF, 0xFF, 'a', 'b'}, -39},
  };
  for (const auto& [what, stream, error] : cases) {
    Expansion expansion(stream);
    EXPECT_EQ(expansion.Run(), error) << what;
    // Nothing is passed on even when the stream began well, as with the three literals before the
    // early match.
    EXPECT_TRUE(expansion.output.empty()) << what;
  }
}

TEST(Decompressor, AsksBeforeEveryWriteAndOnceAfterTheLast) {
  const Bytes stream = CompressStream(Noise(70000));
  const std::vector<uint32_t> written = {0, 65536, 70000};
  for (size_t stopAt = 1; stopAt <= written.size(); ++stopAt) {
    Expansion expansion(stream);
    std::vector<uint32_t> asked;
    expansion.block.progressProc = [&](uint32_t bytes) {
      // Records the count first, then asks to stop at the chosen call.
      return asked.push_back(bytes), asked.size() == stopAt;
    };
    EXPECT_EQ(expansion.Run(), kUserStopped);
    EXPECT_EQ(asked, std::vector(written.begin(), written.begin() + stopAt));
    // No write follows the refusal. At the third call the whole output is there, and the result is
    // still kUserStopped.
    EXPECT_EQ(expansion.output.size(), asked.back());
  }
}

TEST(Decompressor, PassesOnTheErrorsOfItsProcedures) {
  // The second takes a copy of the bytes, not of the object, whose procedures belong to the first.
  Expansion reading(CompressStream(Prose(100))), writing(reading.stream);
  reading.block.readProc = [](MutableByteSpan) { return Failure(ioErr); };
  writing.block.writeProc = [](ByteSpan) { return dskFulErr; };
  EXPECT_EQ(reading.Run(), ioErr);
  EXPECT_EQ(writing.Run(), dskFulErr);
}

TEST(Decompressor, NeedsBuffersOfItsOwnOrAWholeWorkArea) {
  QARN4PB earlier = {.selector = QARN4Selector::kDispose};  // of a test before this one in the process
  // Has to succeed whether or not buffers are allocated at this point.
  ASSERT_EQ(QARN4(earlier), noErr);
  Expansion expansion(CompressStream(Prose(100)));
  expansion.block.workArea = expansion.block.workArea.subspan(1);
  EXPECT_EQ(expansion.Run(), -2);
  expansion.block.workArea = {};
  EXPECT_EQ(expansion.Run(), -3);
  QARN4PB other = {.selector = QARN4Selector::kInitialize, .flags = kQARN4AllocateBuffers};
  ASSERT_EQ(QARN4(other), noErr);
  // Buffers allocated through another parameter block serve this one too, since they belong to
  // QARN4 and not to the block. The two refused runs above read nothing, so the stream is still at
  // its start.
  EXPECT_EQ(expansion.Run(), noErr);
  other.selector = QARN4Selector::kDispose;
  ASSERT_EQ(QARN4(other), noErr);
  EXPECT_EQ(expansion.Run(), -3);
  other.selector = QARN4Selector(2);
  EXPECT_EQ(QARN4(other), -1);
}

TEST(CRC, IsTheStandardOneHoweverTheBytesAreSplit) {
  const Bytes data = Noise(300);
  for (size_t split = 0; split <= data.size(); ++split) {
    // UpdateCRC continues from the last call's value, so each split has to start afresh. Splits 0
    // and 300 cover an empty first and an empty second part.
    EXPECT_EQ(RestartCRC(), 0U);
    EXPECT_EQ(UpdateCRC(ByteSpan(data).first(split)), crc32_z(0, data.data(), split));
    EXPECT_EQ(UpdateCRC(ByteSpan(data).subspan(split)), crc32_z(0, data.data(), data.size()));
  }
}

TEST(Substitution, ReplacesEveryByteByItsEntry) {
  // DecryptData works in place, so the original is kept for the comparison.
  const Bytes stored = Noise(1001);
  Bytes data = stored;
  DecryptData(data);
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(data[i], gDecryptTable[stored[i]]) << i;
}

}  // namespace
