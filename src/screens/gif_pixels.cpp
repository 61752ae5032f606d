#include "screens/gif_pixels.h"

namespace {

constexpr int kFirstPassStep = 8;
constexpr int kBitBufferSize = 32;

}  // namespace

GifPixelDecoder::GifPixelDecoder(int minimumCodeSize, MutableByteSpan pixels, int width, bool interlaced)
    : pixels_(pixels),
      width_(width),
      height_(pixels.size() / GifRowBytes(width)),
      rowStep_(interlaced ? kFirstPassStep : 1),
      nextPassRow_(rowStep_ / 2),
      minimumCodeSize_(minimumCodeSize),
      clearCode_(1 << minimumCodeSize) {
  ClearTable();
}

bool GifPixelDecoder::Decode(ByteSpan block) {
  for (const uint8_t byte : block) {
    if (complete()) break;
    // Only a run of end codes lets bits pile up, and beyond 32 of them the next ones would be lost.
    if (bitCount_ + 8 > kBitBufferSize) return false;
    bits_ |= uint32_t{byte} << bitCount_;
    bitCount_ += 8;

    while (bitCount_ >= codeWidth_ && !complete()) {
      const int code = bits_ & ((1 << codeWidth_) - 1);
      bits_ >>= codeWidth_;
      bitCount_ -= codeWidth_;
      if (code == clearCode_ + 1) break;
      if (code == clearCode_) {
        ClearTable();
      } else if (!Expand(code)) {
        return false;
      }
    }
  }
  return true;
}

void GifPixelDecoder::ClearTable() {
  codeWidth_ = minimumCodeSize_ + 1;
  nextCode_ = clearCode_ + 2;
  previousCode_ = kNoCode;
}

bool GifPixelDecoder::Expand(int code) {
  if (previousCode_ == kNoCode) {
    // A string that begins with a code of no pixel would lead later chains through entries of no string.
    if (code > clearCode_) return false;
    previousCode_ = code;
    firstPixel_ = code;
    WritePixel(firstPixel_);
    return true;
  }
  if (code > nextCode_ || nextCode_ == kTableSize) return false;

  size_t depth = 0;
  int link = code;
  if (code == nextCode_) {
    stack_[depth++] = firstPixel_;
    link = previousCode_;
  }
  for (; link > clearCode_; link = prefix_[link]) stack_[depth++] = suffix_[link];
  firstPixel_ = link;
  stack_[depth++] = firstPixel_;

  prefix_[nextCode_] = previousCode_;
  suffix_[nextCode_] = firstPixel_;
  ++nextCode_;
  if (nextCode_ < kTableSize && nextCode_ >= 1 << codeWidth_) ++codeWidth_;
  previousCode_ = code;

  while (depth > 0 && !complete()) WritePixel(stack_[--depth]);
  return true;
}

void GifPixelDecoder::WritePixel(uint8_t pixel) {
  pixels_[size_t(row_) * GifRowBytes(width_) + column_] = pixel;
  if (++column_ < width_) return;
  column_ = 0;
  row_ += rowStep_;
  // Each pass fills the rows halfway between those that are there. A short frame has none for some.
  while (complete() && nextPassRow_ > 0) {
    row_ = nextPassRow_;
    rowStep_ = 2 * nextPassRow_;
    nextPassRow_ /= 2;
  }
}
