// The installer's resource files come in pairs, a localised one and the one that it translates. What is
// missing from one of a pair is taken from the other.
#pragma once

#include "platform/files/resources.h"

enum class ResSlot { kApplication, kSegment };

struct ResFilePair {
  RefNum localized = kResFileNotOpened;
  RefNum original = kResFileNotOpened;
};

const ResFilePair& GetResArray(ResSlot slot);
void ClearResArray(ResSlot slot);
// A 0 leaves that place as it is.
void SetResArray(ResSlot slot, RefNum localized, RefNum original);

// The file's partner, or kResFileNotOpened.
RefNum GetAltResFile(RefNum file);

// From the current resource file, else from its partner.
std::optional<Bytes> MyGet1Resource(OSType type, ResID id);

// Closes the slot's localised file. The slot is not changed.
void CloseILRSFile(ResSlot slot);

// Closes an open data fork or resource file, and deletes the file.
OSErr CloseAndDelete(RefNum refNum, Fork fork);
