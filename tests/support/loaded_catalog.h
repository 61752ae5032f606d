// For tests that call the engine directly and need no bundle on disk.
#pragma once

#include "support/archive_writer.h"

// Fills the globals of archive/catalog.h from the archive's catalog, and gives the loader's result.
OSErr LoadCatalog(Archive archive);

// Makes these the installer's variables.
void LoadVariables(const std::vector<std::pair<std::string, std::string>>& variables);
