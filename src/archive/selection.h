// Which entries belong to what the user chose.
#pragma once

#include "archive/file_item.h"

// Those that answer with a package give one of these where they cannot name one.
constexpr int kNoPackage = -1;
constexpr int kAnyPackage = 255;  // the entry has package bits, but the archive has no packages

inline bool FileHasAnyPackages(const FileItemRec& item) { return item.packageMap.Any(); }

// The index of the first package of the Easy install that holds the entry.
int EasyPackage(const FileItemRec& item);

// The first fully checked package that holds the entry.
struct CheckedPackage {
  int number = kNoPackage;
  int index = kAnyPackage;
};
CheckedPackage FileInPackage2(const FileItemRec& item);
inline int FileInPackage(const FileItemRec& item) { return FileInPackage2(item).number; }

// The number of the last checked package that holds the entry; none as soon as a checked list package holds
// it.
int FileInNonListPackage(const FileItemRec& item);

// Neither is true of an entry that is done.
bool FileSatisfiesEasyCriteria(const FileItemRec& item);
bool FileSatisfiesCustomCriteria(const FileItemRec& item);

extern std::vector<uint32_t> gShadowFolderList;  // unique IDs; the install run fills it
bool FileInShadowFolderList(uint32_t uniqueID);

constexpr OSType kUpdateFileType = "QSUP"_os;
constexpr OSType kUpdateFileCreator = "QAr5"_os;
bool FileIsUpdateFile(const FileItemRec& item);
