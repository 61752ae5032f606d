// The folders that the host keeps for a purpose.
#pragma once

#include "platform/files/fsspec.h"

// These stand in place of a volume.
constexpr VRefNum kOnSystemDisk = -32768;
constexpr VRefNum kSystemDomain = -32766;
constexpr VRefNum kLocalDomain = -32765;
constexpr VRefNum kNetworkDomain = -32764;
constexpr VRefNum kUserDomain = -32763;
constexpr VRefNum kClassicDomain = -32762;  // has no folders

constexpr OSType kSystemFolderType = "macs"_os;
constexpr OSType kApplicationsFolderType = "apps"_os;
constexpr OSType kApplicationSupportFolderType = "asup"_os;
constexpr OSType kDomainLibraryFolderType = "dlib"_os;
constexpr OSType kFontsFolderType = "font"_os;
constexpr OSType kPreferencesFolderType = "pref"_os;
constexpr OSType kCurrentUserFolderType = "cusr"_os;
constexpr OSType kDesktopFolderType = "desk"_os;
constexpr OSType kDocumentsFolderType = "docs"_os;
constexpr OSType kTrashFolderType = "trsh"_os;
constexpr OSType kWhereToEmptyTrashFolderType = "empt"_os;
constexpr OSType kTemporaryFolderType = "temp"_os;
constexpr OSType kChewableItemsFolderType = "flnt"_os;

enum FolderCreation { kDontCreateFolder, kCreateFolder };

// The folder may lie on another volume than the one asked about, save for the trash and the temporary
// folders. A volume's temporary folder is this process's own, and goes when the process ends if it is empty
// then.
Result<FolderID> FindFolder(VRefNum volumeOrDomain, OSType type, FolderCreation creation);
