// The well-known places, besides the user's destination, that items can go to. Each is one 'INLC' resource.
#pragma once

#include "platform/core/big_endian.h"
#include "platform/files/fsspec.h"

enum class InstallLocKind : uint8_t { kStandardFolder = 1, kExternalCode = 2, kSpecial = 4 };
enum class InstallLocFlag { kCreate = 7 };

constexpr OSType kFirstVolumeRootLoc = "BtRt"_os;
constexpr OSType kInstallerBundleLoc = "InBd"_os;
constexpr OSType kBesideInstallerLoc = "InBL"_os;
constexpr OSType kPathVariableLoc = "InPV"_os;
constexpr OSType kWidgetsLoc = "wdgt"_os;

// Location n, from 1, has this ID plus n - 1 steps.
constexpr ResID kFirstInstallLocID = 20000;
constexpr ResID kInstallLocIDStep = 10;

struct InstallLocIndivResRec {
  BeOSType locCode;  // a folder type, or a special code
  InstallLocKind locKind = {};
  BitField<1, InstallLocFlag> locFlags;
  BeU16 spare;
  BeU16 resCount;  // resource types and IDs follow, which mean nothing to the installer
};
static_assert(sizeof(InstallLocIndivResRec) == 10);

struct InstallLocEntry {
  std::optional<InstallLocIndivResRec> locRes;  // nothing for a gap in the IDs
};
using InstallLocList = std::vector<InstallLocEntry>;

extern InstallLocList gPreProcessInstLocHdl;  // of the current run; empty outside one

// Call it once the destination is known. It may create the standard folders that the locations name.
InstallLocList ProcessInstallLocations();

// A location can give a folder and an error at once, or neither.
struct ResolvedLocation {
  std::optional<FolderID> folder;
  OSErr error = noErr;
};

// `number` counts from 1. `domain` is a volume or a domain of `FindFolder`.
ResolvedLocation ProcessInstLocByItem(const InstallLocList& list, int number, VRefNum domain);
