// What the progress screen says about the catalog's entries.
#pragma once

#include "platform/core/pascal_string.h"

struct FileItemRec;

// Sets the totals for the run that is about to start.
void SetUpProgressItems();

// Shows the file's name, or its package's, and resets the file bar.
void SetProgName2(const FileItemRec& item);

// One file fewer remains, whatever became of it.
void CountFileDone();

// Counts a skipped entry and all that lies inside it, and marks the latter as done.
void SetDontInstallBits(int index);

// The progress screen names the present file again when the scope is left.
class [[nodiscard]] ProgressNameKeeper {
 public:
  ProgressNameKeeper();
  ProgressNameKeeper(const ProgressNameKeeper&) = delete;
  ProgressNameKeeper& operator=(const ProgressNameKeeper&) = delete;
  ~ProgressNameKeeper();

 private:
  Str255 name_;
};
