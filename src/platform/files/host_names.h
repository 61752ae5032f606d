// Between the host's names, in UTF-8, and the short Mac Roman names of an `FSSpec`.
#pragma once

#include "platform/files/fsspec.h"

namespace host {

constexpr std::string_view kAppleDoublePrefix = "._";

// Shortens a name that does not fit, and remembers what it stands for.
Str31 ShortName(std::string_view hostName);

// Whether a name has the form of a shortened one, but none that this process has made.
bool IsUnknownShortName(std::string_view name);

// bdNamErr for a name that no item can have.
Result<std::string> HostName(std::string_view shortName);
Result<std::string> HostName(CFStringView unicodeName);

CFString UnicodeName(std::string_view hostName);

// The whole name that a short one stands for, in Mac Roman as far as that goes.
std::string WholeName(std::string_view shortName);

}  // namespace host
