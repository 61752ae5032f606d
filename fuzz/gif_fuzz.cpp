// Every frame of a GIF image that is accepted has the size of the whole.
#include "fuzz_target.h"
#include "screens/gif_decoder.h"
#include "support/bundle_writer.h"
#include "support/folders.h"

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const std::filesystem::path& file :
       std::filesystem::directory_iterator(SourceFolder() / "tests/screens/fixtures")) {
    if (file.extension() == ".gif") seeds.push_back(ReadHostFile(file));
  }
  return seeds;
}

void Fuzz(ByteSpan input) {
  const std::optional<GifImage> image = DecodeGif(input);
  if (!image) return;
  Require(!image->frames.empty());
  for (const GifFrame& frame : image->frames) {
    Require(frame.pixels.size() == size_t(image->rowBytes()) * image->height);
    Require(frame.mask.empty() || frame.mask.size() == frame.pixels.size());
  }
}
