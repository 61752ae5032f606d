// One package that the user can choose. Plug-ins read the record by offset.
#pragma once

#include "archive/file_item.h"

enum class CheckState : uint8_t { kOff = 0, kOn = 1, kPartly = 2 };

enum class Disclosure : uint8_t {
  kLeaf = 0,
  kListWithNested = 1,  // a list package that nested packages follow
  kCollapsed = 2,
  kExpanded = 3,
};

constexpr uint8_t kEasyPackageNumber = 0;
constexpr std::string_view kSeparatorName = "\xA7\xAB\xA9";
inline bool PackIsSeperator(std::string_view name) { return name == kSeparatorName; }

// Packages form a tree by their order and `level` alone. The Booleans are bytes, since a plug-in may store
// any.
struct PackageRec {
  bool IsSeparator() const { return PackIsSeperator(name); }
  bool Holds(const FileItemRec& item) const { return item.packageMap.Has(packageNumber); }

  Str63 name;
  Str255 description;
  PascalString<9> infoText;
  BeI16 iconID;  // 0: the default
  BeU16 uniqueID;
  BeU32 computedSize;  // of its files and those of its nested packages
  BeU32 billboardPict;
  uint8_t needsRestart = 0;
  uint8_t packageNumber = 0;  // its bit in every `PackageMask`
  uint8_t spare158 = 0;
  CheckState checkState = CheckState::kOff;
  uint8_t exclusiveGroup = 0;
  uint8_t listPackage = 0;  // its contents are picked one by one
  uint8_t popupItem = 0;    // offered in the popup, not in the list
  uint8_t defaultChecked = 0;
  uint8_t mustChoose = 0;
  uint8_t multipleChoice = 0;
  Disclosure disclosure = Disclosure::kLeaf;
  uint8_t spare161 = 0;
  Handle helpPict;
  Str255 listHeader;
  Str255 listFooter;
  RequirementMask gestaltMask;
  uint8_t level = 0;
  uint8_t spare36f = 0;
  PackageMask checkWhenOn;
  PackageMask uncheckWhenOn;
  PackageMask checkWhenOff;
  PackageMask uncheckWhenOff;
  Str32 spareText1;
  PascalString<4> spareText2;
  BeU32 extraSize;  // bytes that it needs besides its files
};
static_assert(sizeof(PackageRec) == 1050 && FixedLayout<PackageRec>);
static_assert(offsetof(PackageRec, helpPict) == 0x162 && offsetof(PackageRec, checkWhenOn) == 0x370);
