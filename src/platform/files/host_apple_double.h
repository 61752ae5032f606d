// The file "._NAME" beside an item, in AppleDouble version 2 form, which holds the item's resource fork.
#pragma once

#include "platform/files/host_metadata.h"

namespace host {

class AppleDouble {
 public:
  // fnfErr when there is none, or what has its name is something else.
  static Result<AppleDouble> Open(const Item& item);
  // Creates it if need be. One that another program laid out or linked to is rewritten first.
  static Result<AppleDouble> OpenForWriting(const Item& item);
  // Gives the item a new resource fork, wholly or not at all.
  static OSErr Replace(const Item& item, ByteSpan fork);

  const Metadata& metadata() const { return metadata_; }
  uint64_t forkLength() const { return forkLength_; }

  ReadResult ReadFork(uint64_t offset, MutableByteSpan buffer) const;
  OSErr WriteFork(uint64_t offset, ByteSpan data);
  OSErr SetForkLength(uint64_t length);
  OSErr SetMetadata(const Metadata& metadata);
  // Gives it the item's owner and mode, so that whoever can read one fork can read the other.
  void MatchAccess(const Item& item) const;

  // After writing. Removes the file when it holds nothing.
  OSErr Close(const Item& item);

 private:
  static Result<AppleDouble> Open(const Item& item, int mode);
  OSErr WriteHeader();

  Descriptor file_;
  Metadata metadata_;
  uint64_t forkOffset_ = 0;
  uint64_t forkLength_ = 0;
  bool hasOurLayout_ = false;
  bool hasOtherNames_ = false;  // a change would reach whatever else is linked to it
};

Item AppleDoubleOf(const Item& item);

// False spares a look at the disk. It can be wrong only about what another process put into a folder that
// this one made, so it is for the paths that every new file takes.
bool MayHaveAppleDouble(const Item& item);

void RemoveAppleDouble(const Item& item);
// Or a new item would inherit the resource fork of an earlier one that another program deleted.
void RemoveStaleAppleDouble(const Item& item);

// For an item that has just been moved.
OSErr MoveAppleDouble(const Item& from, const Item& to);

// Makes a change to the item's owner or mode, and has its AppleDouble file follow.
OSErr ChangeAccessOfBoth(const Item& item, const std::function<OSErr()>& change);

}  // namespace host
