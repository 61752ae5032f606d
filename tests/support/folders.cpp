/*
 * Gives two folder paths that are fixed when the tests are compiled.
 */
#include "support/folders.h"

std::filesystem::path BuildFolder() { return BUILD_FOLDER; }
std::filesystem::path SourceFolder() { return SOURCE_FOLDER; }
