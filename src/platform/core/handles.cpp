/*
 * Keeps blocks in one table keyed by reference number, and looks a handle up again at each use. A
 * block either owns its bytes or has a function that locates them elsewhere.
 */
#include "platform/core/handles.h"

#include <unordered_map>

namespace {

struct Block {
  Bytes owned;
  std::function<MutableByteSpan()> locate;
};

std::unordered_map<uint32_t, Block> gBlocks;
uint32_t gLastReference = 0;  // never reused, so a stale handle cannot reach a newer block

Handle Add(Block block) {
  // Incremented before use, so the first reference is 1 and 0 stays free for nil.
  gBlocks.emplace(++gLastReference, std::move(block));
  return Handle(gLastReference);
}

Block* Find(Handle handle) {
  const auto found = gBlocks.find(handle.reference());
  // The pointer survives later insertions, since `unordered_map` does not move its elements, but
  // not the block's disposal.
  return found == gBlocks.end() ? nullptr : &found->second;
}

}  // namespace

MutableByteSpan Handle::bytes() const {
  Block* block = Find(*this);
  if (!block) return {};
  return block->locate ? block->locate() : block->owned;
}

Handle NewHandle(ByteSpan contents) { return Add({.owned = ToBytes(contents)}); }

Handle LendAsHandle(std::function<MutableByteSpan()> locate) { return Add({.locate = std::move(locate)}); }

void SetHandleContents(Handle handle, ByteSpan contents) {
  // The copy is complete before the old bytes are replaced, so `contents` may point into them. An
  // unknown handle is ignored.
  if (Block* block = Find(handle)) block->owned = ToBytes(contents);
}

void DisposeHandle(Handle handle) { gBlocks.erase(handle.reference()); }
