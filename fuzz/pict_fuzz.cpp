// A 'PICT' that is accepted has a pixel for each place in its frame.
#include "fuzz_target.h"
#include "platform/media/pict_reader.h"
#include "support/bundle_writer.h"
#include "support/folders.h"

std::vector<Bytes> Seeds() {
  constexpr size_t kFileHeaderSize = 512;
  std::vector<Bytes> seeds;
  for (const char* name : {"colors.pict", "palette.pict"}) {
    const Bytes file = ReadHostFile(SourceFolder() / "tests/platform/media/fixtures" / name);
    seeds.push_back(ToBytes(ByteSpan(file).subspan(kFileHeaderSize)));
  }
  return seeds;
}

void Fuzz(ByteSpan input) {
  const std::optional<host::PictCanvas> canvas = host::ReadPict(input);
  if (canvas) Require(canvas->argb.size() == size_t(canvas->width) * canvas->height);
}
