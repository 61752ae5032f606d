// The contents of a resource file, in memory.
#pragma once

#include "platform/core/errors.h"

struct Resource {
  OSType type = 0;
  ResID id = 0;
  Bytes data;
  std::string name;  // at most 255 bytes are stored
  uint8_t attributes = 0;

  bool operator==(const Resource&) const = default;
};

// A pointer to one of its resources is good until the map is next changed.
class ResourceMap {
 public:
  // eofErr when there are no bytes at all, mapReadErr when they are not a sound resource file.
  static Result<ResourceMap> Parse(ByteSpan file);

  // addResFailed when the format's 16-bit and 24-bit offsets cannot hold it all.
  Result<Bytes> Serialize() const;

  // Those of one type stand together, in the order in which they were stored or added.
  const std::vector<Resource>& resources() const { return resources_; }
  std::span<const Resource> OfType(OSType type) const;

  const Resource* Find(OSType type, ResID id) const;
  // The name's case is ignored.
  const Resource* FindNamed(OSType type, std::string_view name) const;

  // Takes the place of one with the same type and ID.
  void Add(Resource resource);
  bool Remove(OSType type, ResID id);

  // The lowest ID from 128 that the type does not use; nothing when there is none.
  std::optional<ResID> Unique1ID(OSType type) const;

 private:
  std::vector<Resource> resources_;
};
