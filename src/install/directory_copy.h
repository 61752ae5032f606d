// Copies of whole files and folders, with their forks, long names, Finder information, owners and modes.
// A symbolic link is copied as a link.
#pragma once

#include <functional>

#include "platform/files/fsspec.h"

struct FileItemRec;

// Copies a file into a folder, as `copyName` or, when that is empty, under its own name. A name that is taken
// gives dupFNErr. A failure leaves nothing behind.
OSErr FSpFileCopy(const FSSpec& source, FolderID destination, std::string_view copyName = {});

// Is asked about each item inside the source folder. False leaves it out, with all that it holds.
using CopyFilter = std::function<bool(const FSSpec& item, bool isFolder)>;

struct DirectoryCopyOptions {
  Str63 copyName;  // empty: the source's own name
  // With an action, folders that exist are merged into and its replace rule settles a clash of files. Without
  // one a clash gives dupFNErr.
  FileItemRec* action = nullptr;
  CopyFilter filter;
  // Is told of each source item once its copy is complete; of a folder after its contents.
  std::function<void(const FSSpec& source, bool isFolder)> copied;
};

// Copies a folder, with all that it holds, into another. After a failure what was copied so far stays.
// badMovErr when the destination is the folder itself, or lies inside it.
OSErr FSpDirectoryCopy(const FSSpec& source, FolderID destination, const DirectoryCopyOptions& options = {});
