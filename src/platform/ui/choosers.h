// Navigation Services: the user chooses a folder, a file, or where to save one. With no display nothing is
// chosen.
#pragma once

#include <functional>
#include <optional>

#include "platform/files/fsspec.h"
#include "platform/ui/ui_types.h"

struct NavOptions {
  DisplayText message;
  bool showInvisibles = false;
};

// Both wait for the answer. The item comes by its parent and its name; a volume's root has fsRtParID.
std::optional<FSSpec> NavChooseFolder(const NavOptions& options);
std::optional<FSSpec> NavChooseFile(const NavOptions& options);

// These return at once, and `parent` takes no input until the user has answered. Unless the answer is
// Cancel, `onChoice` is then called from `WaitNextEvent`.
OSErr NavBeginChooseFolder(WindowRef parent, const NavOptions& options,
                           std::function<void(const FSSpec& folder)> onChoice);
// When the name is taken, the user has agreed to replace that file.
OSErr NavBeginPutFile(WindowRef parent, const DisplayText& defaultName,
                      std::function<void(FolderID folder, const CFString& name)> onChoice);
