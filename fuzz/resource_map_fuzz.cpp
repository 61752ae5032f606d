// A resource file that is accepted must come back the same from being written and read again.
#include "fuzz_target.h"
#include "platform/files/resource_map.h"

// Any attribute bit will do: the seed only needs one that must survive the round trip.
constexpr uint8_t kProtectedAttribute = 0x08;

std::vector<Bytes> Seeds() {
  ResourceMap map;
  const Bytes empty = *map.Serialize();
  map.Add({"TEXT"_os, 128, ToBytes("some text"), "a name", kProtectedAttribute});
  map.Add({"TEXT"_os, -1, {}});
  map.Add({"STR#"_os, 1000, Bytes(40, 3)});
  return {empty, *map.Serialize()};
}

void Fuzz(ByteSpan input) {
  const Result<ResourceMap> map = ResourceMap::Parse(input);
  if (!map) return;
  const Result<Bytes> written = map->Serialize();
  if (!written) return;
  const Result<ResourceMap> again = ResourceMap::Parse(*written);
  Require(again && again->resources() == map->resources());
}
