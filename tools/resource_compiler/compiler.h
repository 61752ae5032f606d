// Compiles resource sources. resources/README.md has the syntax.
#pragma once

#include <filesystem>

#include "platform/files/resource_map.h"

// Adds the resources of one source to `map`. Throws `SourceError`.
void CompileResources(const std::filesystem::path& source, ResourceMap& map);
