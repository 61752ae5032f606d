// decoder_bench FOLDER...: expands every file below the folders with our decoder and with zlib's inflate, and
// compares the two CRC-32s likewise.

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "archive/crc.h"
#include "archive/decompressor.h"
#include "archive/substitution.h"
#include "support/stream_writer.h"

namespace {

// Loads each file into memory with both compressed forms made beforehand, so neither disk reads
// nor compression fall inside a timing. After one call that sets up the decoder's buffers, every
// sample must expand to its plain bytes before anything is timed. Compare then runs our routine
// and zlib's over the same samples, with work wrapped as a Work function and Speed turning
// processor time into MB/s. The substitution comes last and has no zlib counterpart.
constexpr int kRounds = 7;
constexpr size_t kPieceSize = 32768;  // about what the decoder hands over at once

struct Sample {
  Bytes plain, stream, deflated;
};

std::vector<Sample> LoadSamples(std::span<char*> folders) {
  std::vector<Sample> samples;
  for (const char* folder : folders) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // is_regular_file follows links, so without the first test a linked file would be counted as
      // well as its target.
      if (entry.is_symlink() || !entry.is_regular_file()) continue;
      Bytes plain(entry.file_size());
      std::ifstream(entry.path(), std::ios::binary).read(reinterpret_cast<char*>(plain.data()), plain.size());
      samples.push_back({plain, CompressStream(plain), Deflate(plain)});
    }
  }
  return samples;
}

OSErr Expand(ByteSpan stream, std::function<OSErr(ByteSpan)> write) {
  // The lambda holds `stream` by reference and moves it forward, so the parameter itself is the
  // reading position. `compressedSize` below is taken while it still spans the whole stream.
  const auto read = [&stream](MutableByteSpan buffer) {
    std::memcpy(buffer.data(), stream.data(), buffer.size());
    stream = stream.subspan(buffer.size());
    return buffer.size();
  };
  QARN4PB block = {
      .readProc = read, .writeProc = std::move(write), .compressedSize = uint32_t(stream.size())};
  return QARN4(block);
}

bool ExpandsCorrectly(const Sample& sample) {
  Bytes expanded;
  const OSErr err = Expand(sample.stream, [&](ByteSpan data) {
    expanded.insert(expanded.end(), data.begin(), data.end());
    return noErr;
  });
  // UpdateCRC carries on from the calls before it, while crc32_z here starts from 0, so the
  // running value has to be reset for each sample. The CRCs are computed only if the expanded
  // bytes already match.
  RestartCRC();
  return err == noErr && expanded == sample.plain &&
         UpdateCRC(expanded) == crc32_z(0, expanded.data(), expanded.size());
}

// With as much room for its output as our decoder has.
void Inflate(z_stream& stream, ByteSpan deflated) {
  static Bytes output(kQARN4BufferSize);
  // A reset keeps the memory that inflateInit2 and earlier samples obtained, so allocation is not
  // timed for each file.
  inflateReset(&stream);
  stream.next_in = deflated.data();
  stream.avail_in = deflated.size();
  // Each pass overwrites the same output buffer, since only the speed matters. inflate returns
  // Z_OK while there is more to do and Z_STREAM_END at the end, which leaves the loop.
  do {
    stream.next_out = output.data();
    stream.avail_out = output.size();
  } while (inflate(&stream, Z_NO_FLUSH) == Z_OK);
}

using Work = std::function<void(Sample&)>;

Work InPieces(void (*work)(MutableByteSpan)) {
  return [work](Sample& sample) {
    // A file of 70,000 bytes goes in pieces of 32,768, 32,768 and 4,464. An empty file makes no
    // call.
    for (size_t at = 0; at < sample.plain.size(); at += kPieceSize) {
      work(MutableByteSpan(sample.plain).subspan(at, std::min(kPieceSize, sample.plain.size() - at)));
    }
  };
}

// One round, in MB of plain data for a second of processor time.
double Speed(std::vector<Sample>& samples, const Work& work) {
  double bytes = 0;
  const std::clock_t start = std::clock();
  for (Sample& sample : samples) {
    work(sample);
    bytes += sample.plain.size();
  }
  // std::clock counts processor time, so waiting for a core does not lower the figure. 50,000,000
  // bytes in a quarter of a second give 200 MB/s.
  return bytes / 1e6 * CLOCKS_PER_SEC / double(std::clock() - start);
}

// The two take turns, so that a busy machine slows both alike. The best round of each counts.
void Compare(const char* name, std::vector<Sample>& samples, const Work& ours, const Work& zlibs) {
  double speed = 0, reference = 0;
  for (int round = 0; round < kRounds; ++round) {
    speed = std::max(speed, Speed(samples, ours));
    reference = std::max(reference, Speed(samples, zlibs));
  }
  std::printf("%-13s %6.0f MB/s   zlib %6.0f MB/s   %.2f x\n", name, speed, reference, speed / reference);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Sample> samples = LoadSamples({argv + 1, argv + argc});
  if (samples.empty()) {
    std::fputs("usage: decoder_bench FOLDER...\n", stderr);
    return 2;
  }
  QARN4PB setup = {.selector = QARN4Selector::kInitialize, .flags = kQARN4AllocateBuffers};
  // The set-up has to come first, because Expand passes no work area of its own. all_of stops at
  // the first sample that fails.
  if (QARN4(setup) != noErr || !std::all_of(samples.begin(), samples.end(), ExpandsCorrectly)) {
    std::fputs("a file did not come back as it was\n", stderr);
    return 1;
  }

  z_stream inflater = {};
  // Negative window bits mean raw deflate data, without header or trailer, so zlib computes no
  // checksum that would slow its side.
  inflateInit2(&inflater, -MAX_WBITS);
  Compare(
      "decoder", samples, [](Sample& sample) { Expand(sample.stream, [](ByteSpan) { return noErr; }); },
      [&](Sample& sample) { Inflate(inflater, sample.deflated); });
  inflateEnd(&inflater);
  Compare("CRC-32", samples, InPieces([](MutableByteSpan piece) { UpdateCRC(piece); }),
          InPieces([](MutableByteSpan piece) { gCRC = crc32_z(gCRC, piece.data(), piece.size()); }));
  // DecryptData gets the samples' plain bytes as a mutable span, so it runs after everything that
  // needs them unchanged. It is timed for a single round.
  std::printf("%-13s %6.0f MB/s\n", "substitution", Speed(samples, InPieces(DecryptData)));
}
