// Finding the file of a segment: on the disks that are mounted, near the last one, or by asking the user.
#pragma once

#include "archive/catalog.h"

// A file is known for the segment by its header alone, whatever its name and wherever it was found.
struct WantedSegment {
  int number = 0;
  uint32_t archiveID = 0;
  const DiskRec* disk = nullptr;          // null beyond the archive's list of disks
  const DiskRec* previousDisk = nullptr;  // of the segment that was found last, if that is known
  // Each CD of a set may carry an installer of its own, whose data then serve as that disk's segment. Such an
  // application is taken whatever archive it belongs to, unless it is another segment of this one.
  bool anyApplication = false;
};

// Both give the open data fork, and make its folder the source folder. kUserStopped when the user gives up.
Result<RefNum> SwapDisk(const WantedSegment& wanted);
Result<RefNum> AskForSegment(const WantedSegment& wanted);

// Leaves alone a disk that cannot be ejected, and the destination.
void EjectDisk(VRefNum volume);
