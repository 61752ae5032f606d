// What an item has beyond what the host keeps: Finder information, a creation date and a lock. They live in
// an extended attribute, or in the item's AppleDouble file where the host has none.
#pragma once

#include "platform/files/finder_info.h"
#include "platform/files/host_item.h"

namespace host {

struct Metadata {
  FInfo finderInfo;
  DXInfo extendedInfo;
  BeU32 creationDate;  // 0: the host's own
  uint8_t isLocked = 0;

  bool IsBlank() const;
  bool MarksLink() const {
    return finderInfo.fdType == kSymLinkFileType && finderInfo.fdCreator == kSymLinkCreator;
  }
};
static_assert(sizeof(Metadata) == 37);

// A file that the layer has just made has blank metadata. The host is not asked for them again while the
// calls stay on that file and none of them changes its metadata, its name or its place. The descriptor that
// made it, open for reading and writing, waits for the first opening of its data fork.
void NoteNewFile(const Item& item, Descriptor file);
// Empty unless `item` is the new file and its descriptor has not been taken.
Descriptor TakeNewFile(const Item& item);
// Any other item, or a change that the note cannot follow, ends it.
void EndNewFileUnlessFor(const Item& item);
void EndNewFile();

// Blank when there are none, or they cannot be read.
Metadata ReadMetadata(const Item& item);
// The same of a file that is open, which is quicker.
Metadata ReadMetadata(const Item& item, int descriptor);

// A symbolic link keeps none.
OSErr WriteMetadata(const Item& item, const Metadata& metadata);

// Does nothing to a symbolic link.
OSErr ChangeMode(const Item& item, mode_t mode);
// -1 leaves either as it is.
OSErr ChangeOwner(const Item& item, uid_t user, gid_t group);

// Puts a symbolic link in a file's place, with the file's owner and date. Its target is the file's contents.
OSErr TurnIntoLink(const Item& item);
OSErr ReplaceWithLink(const Item& item, int contents);

}  // namespace host
