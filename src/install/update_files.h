// Entries that are not installed, but bring a file that is already on disk up to date.
#pragma once

#include "install/file_installer.h"

// Applies the file that the job has extracted, logs the outcome, and deletes that file. A failure counts only
// where the entry says so.
OSErr ApplyUpdateFile(const FileJob& job);
