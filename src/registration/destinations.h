// Where a registration goes, by region: the records of 'RDst'.
#pragma once

#include "archive/file_item.h"

constexpr ResID kDestinationsID = 1000;

struct RegDestRec {
  Str31 destName;
  RegionMask regionMask;     // empty: the default destination
  Str63 permitNumber;        // of the business-reply card
  PascalString<11> zipCode;  // without a postal address: the ID of a 'PICT' to print in place of the card
  uint8_t spare74[64] = {};
  Str63 mailTo;
  Str63 mailFrom;
  Str255 mailSubject;
  Str255 postalAddress;
};
static_assert(sizeof(RegDestRec) == 820);

// The first for the current region, else the first default; null when there is neither.
const RegDestRec* GetRegDestByRegion();
