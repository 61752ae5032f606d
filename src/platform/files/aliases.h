// Alias records, which find an item again later or in another process, and the files that hold one.
#pragma once

#include "platform/files/fsspec.h"

constexpr OSType rAliasType = "alis"_os;

// Of an existing item. It is found by its path, else by its name in its folder, wherever that has been moved.
Result<Bytes> NewAlias(const FSSpec& target);
// Found by its path alone.
Result<Bytes> NewAliasMinimal(const FSSpec& target);

// paramErr when the bytes are not an alias record.
Result<FSSpec> ResolveAlias(ByteSpan alias);

// Follows alias files and symbolic links to the end of their chain. Any other item resolves to itself.
Result<FSSpec> ResolveAliasFile(const FSSpec& item);
