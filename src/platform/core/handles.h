// Blocks of memory named by 32-bit references. A record with a fixed layout has no room for a pointer, so it
// holds one of these, and so does everything that a plug-in is given. Other data are plain values.
#pragma once

#include <functional>

#include "platform/core/big_endian.h"

// Does not own its block: copies name the same one, which lives until `DisposeHandle` or the program's end.
// A reference that names no block, nil or made up, has no bytes.
class Handle {
 public:
  constexpr Handle() = default;
  explicit constexpr Handle(uint32_t reference) : reference_(reference) {}

  constexpr uint32_t reference() const { return reference_; }
  explicit constexpr operator bool() const { return reference() != 0; }

  // Valid until the block is replaced or disposed of.
  MutableByteSpan bytes() const;
  std::string_view text() const { return AsText(bytes()); }

 private:
  BeU32 reference_;
};

Handle NewHandle(ByteSpan contents);

// A reference to memory that somebody else owns. `locate` is asked at every use, so the memory may move.
Handle LendAsHandle(std::function<MutableByteSpan()> locate);

// Replaces the contents of a block made by `NewHandle`. `contents` may lie inside that block.
void SetHandleContents(Handle handle, ByteSpan contents);

void DisposeHandle(Handle handle);
