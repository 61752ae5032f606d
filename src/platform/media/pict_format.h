// The parts of a version 2 'PICT' that its reader and the resource compiler's writer share.
#pragma once

#include "platform/core/big_endian.h"

namespace pict {

// After the picture's size and frame: the version opcode and its operand, read as one word.
constexpr uint32_t kVersion2 = 0x001102FF;
// The version word of a header that gives the picture's own source rectangle.
constexpr int16_t kExtendedHeader = -2;

enum Opcode : uint16_t {
  kClip = 0x01,
  kBitsRect = 0x90,
  kBitsRgn = 0x91,
  kPackBitsRect = 0x98,
  kPackBitsRgn = 0x99,
  kDirectBitsRect = 0x9A,
  kDirectBitsRgn = 0x9B,
  kEndOfPicture = 0xFF,
  kHeader = 0x0C00,
};

// Set in a bitmap's row length when a pixel map's fields follow.
constexpr uint16_t kIsPixMap = 0x8000;
// A packed row of more bytes than this is preceded by a two-byte count, a shorter one by a single byte.
constexpr int kLongestRowWithByteCount = 250;

// What a pixel map has beyond the row length and bounds of a plain bitmap.
struct PixMapFields {
  BeU16 version;
  BeU16 packType;
  BeU32 packSize, hRes, vRes;  // resolutions in 16.16 fixed point
  BeU16 pixelType, pixelSize, cmpCount, cmpSize;
  BeU32 planeBytes, table, reserved;
};
static_assert(sizeof(PixMapFields) == 36);

enum PackType : uint16_t { kUnpacked = 1, kWithoutPadByte = 2, kByComponent = 4 };
constexpr uint16_t kDirectPixelType = 16;

}  // namespace pict
