// The plug-ins and scripts that an archive runs at fixed points of the installer's life.
#pragma once

#include "shell/parameter_block.h"

extern bool gHasPackageXCod;  // the plug-in for `kPackagesChanged` is there

// Loads the three plug-ins that are found by their names.
void InitSpecialXCodes();

// Runs the codes that `mask` selects. They may change the entry and the destination, and leave their wish for
// the entry's forks in `gPBExtern`. kUserStopped when a stop has been asked for.
OSErr CheckCodeResource(FileItemRec& item, FolderID& destination, CodeMask mask, CodeMessage message);
// For a message that is not about an entry. The destination is the one that the user chose.
OSErr CheckCodeResource(CodeMask mask, CodeMessage message);
// For `kChooseLanguage`, `kPackagesChanged` and `kStartupDone`, which each have their own plug-in.
OSErr CheckCodeResource(CodeMessage message);

// Runs a shell script and waits for it. The result is 0, the shell's wait status or a file error.
OSErr ExecuteScript(std::string_view script, uint32_t codeValue, CodeMessage message);
