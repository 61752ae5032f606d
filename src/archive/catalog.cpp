#include "archive/catalog.h"

std::vector<FileItemRec> gfFiles;
int32_t gnFiles = 0;
std::vector<Str255> gFriendlyHdl;
std::vector<PackageRec> gPackages;
int16_t gnPackages = 0;
bool gHasAnyChildren = false;
BBHdrRec gBBHdrRec;
std::vector<IBBRec> gBBRecHdl;
std::vector<CodeRec> gCodes;
int16_t gnCodes = 0;
std::vector<DiskRec> gArcDiskHdl;
int16_t gArcnDisks = 0;
FileItemRec gDefInstallLoc;
int16_t gTotalSegments = 0;
RefNum gSeg1RefNum = 0;

int EndOfContents(int index) {
  int end = index + 1;
  while (end < gnFiles && gfFiles[end].depth > gfFiles[index].depth) ++end;
  return end;
}
