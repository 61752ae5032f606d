// Walking the tree that `gPackages` holds in pre-order. All arguments and results are indexes into it.
#pragma once

#include "archive/catalog.h"

inline bool HasNestedPackages(const PackageRec& package) {
  return package.disclosure >= Disclosure::kCollapsed;
}

// The first package after `index` that is not nested in it, or the number of packages.
inline int EndOfSubtree(int index) {
  int end = index + 1;
  while (end < gnPackages && gPackages[end].level > gPackages[index].level) ++end;
  return end;
}

inline std::optional<int> ParentPackage(int index) {
  for (int earlier = index - 1; earlier >= 0; --earlier) {
    if (gPackages[earlier].level < gPackages[index].level) return earlier;
  }
  return std::nullopt;
}
