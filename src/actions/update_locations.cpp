#include "actions/update_locations.h"

#include "common/strings.h"

std::vector<FSSpec> gFileList;

void ClearUpdateLocList() { gFileList.clear(); }

int GetFileIndex(const FSSpec& place, SpecMatch match) {
  for (size_t i = 0; i < gFileList.size(); ++i) {
    if (gFileList[i].parent() != place.parent()) continue;
    if (match == SpecMatch::kFolder || pstrcmp(gFileList[i].name, place.name)) return static_cast<int>(i);
  }
  return -1;
}

void AddToUpdateLocList(const FSSpec& place, SpecMatch match) {
  if (GetFileIndex(place, match) < 0) gFileList.push_back(place);
}
