// Loading plug-in bundles, whose executables are shared objects. What is loaded stays so until the process
// ends. include/quennelbry_plugin.h is the other side of this.
#pragma once

#include "platform/files/bundles.h"

// Loads the bundle's executable, and lets it resolve handles. Null when it cannot be loaded or lacks the
// function.
void* CFBundleGetFunctionPointerForName(const CFBundle& bundle, const std::string& name);

// An object of that type from one of the factories that the bundle's Info.plist names, as the interface asked
// for: the address of a pointer to its functions. Null when there is none, or when the objects lack the
// functions that are called. Both IDs are UUIDs in their usual text.
void* CFPlugInCreateInterface(const CFBundle& bundle, std::string_view typeID, std::string_view interfaceID);
