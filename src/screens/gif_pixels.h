// Expands the LZW data of one GIF frame into its pixels.
#pragma once

#include <array>

#include "platform/core/types.h"

// The length of a row in every pixel buffer of a GIF image.
constexpr int GifRowBytes(int width) { return (width + 3) / 4 * 4; }

class GifPixelDecoder {
 public:
  static constexpr int kMaxMinimumCodeSize = 11;

  // `pixels` holds whole rows of `width`, and at least one.
  GifPixelDecoder(int minimumCodeSize, MutableByteSpan pixels, int width, bool interlaced);

  // Takes the frame's next sub-block. False when it is damaged.
  bool Decode(ByteSpan block);

 private:
  static constexpr int kTableSize = 4096;
  static constexpr int kNoCode = -1;

  bool complete() const { return row_ >= height_; }
  void ClearTable();
  bool Expand(int code);
  void WritePixel(uint8_t pixel);

  const MutableByteSpan pixels_;
  const int width_;
  const int height_;
  int row_ = 0;
  int column_ = 0;
  int rowStep_;
  int nextPassRow_;  // where the next pass of an interlaced frame starts; 0 when there is none

  const int minimumCodeSize_;
  const int clearCode_;
  int codeWidth_ = 0;
  int nextCode_ = 0;
  int previousCode_ = kNoCode;
  uint8_t firstPixel_ = 0;  // of the previous code's string
  uint32_t bits_ = 0;
  int bitCount_ = 0;

  // A code's string is that of its prefix, which is always a smaller code, and then its suffix.
  std::array<uint16_t, kTableSize> prefix_ = {};
  std::array<uint8_t, kTableSize> suffix_ = {};
  std::array<uint8_t, kTableSize> stack_ = {};
};
