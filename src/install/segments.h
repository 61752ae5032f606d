// The segment files of the archive, read as one stream, and the disks that they lie on.
#pragma once

#include "archive/file_item.h"
#include "archive/format.h"

// Where the installer was started, or the bundle that its hard-disk copy was made from. Start-up sets them.
extern VRefNum gOrigVRefNum;
extern DirID gOrigDirID;
// The folder in which the open segment was found, and that disk's plain copies lie.
extern VRefNum gVolume;
extern DirID gSourceDirID;

extern int gSegmentNumber;  // of the disk whose turn it is, from 1
extern bool gIsCD;          // that disk is a CD, and not the first
extern RefNum gResRefNum;   // the resource file that goes with the segment

// The error of the run. Once reading has failed with it, every further read does.
extern OSErr gErr;

// Starts a run at the first segment, asking for its disk again if need be. A failure has been shown.
OSErr OpenFirstSegment();
// Closes any other than the first, and ejects its disk.
void CloseSegments();

// Finds the segment of `gSegmentNumber`, asking the user when it must.
OSErr OpenCurrentSegment();

// Goes to the disk of an entry whose resource file is not the open one, so that the entry is handled with its
// disk in. The plain copies on the disk that is left are installed first.
OSErr GoToDiskOf(const FileItemRec& item);

// Opens that segment, where a file's data begin, unless it is open. Before it leaves a disk, it has the plain
// copies on it installed. A failure has been shown: for an I/O error at the header, as a disk error.
OSErr GoToSegment(int segment);
// Sets the place of the next read, in that segment.
OSErr SeekInArchive(int segment, uint32_t offset);
// Fills the buffer, from as many segments as that takes. A failure has been shown.
OSErr FillBuffer(MutableByteSpan buffer);
