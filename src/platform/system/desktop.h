// What the host's desktop does for a program: opening a URL, and taking note of new fonts and applications.
#pragma once

#include "platform/files/fsspec.h"

constexpr OSErr icNoURLErr = -673;

// Hands the URL to xdg-open as it is, and does not wait. fnfErr when the host has no such command.
OSErr ICLaunchURL(std::string_view url);

// Makes the fonts in a folder available to every application.
OSErr FMActivateFonts(FolderID folder);

// Tells whoever shows the folder that it has changed. Its dates stay as they are.
OSErr FNNotify(FolderID folder);

// Enters an application, or the folder of a bundle, in its volume's desktop database.
OSErr LSRegisterFSRef(const FSSpec& application);
