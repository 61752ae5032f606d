// What the progress screen says about the catalog's entries.
#pragma once

struct FileItemRec;

// Sets the totals for the run that is about to start.
void SetUpProgressItems();

// Shows the file's name, or its package's, and resets the file bar.
void SetProgName2(const FileItemRec& item);

// One file fewer remains, whatever became of it.
void CountFileDone();

// Counts a skipped entry and all that lies inside it, and marks the latter as done.
void SetDontInstallBits(int index);
