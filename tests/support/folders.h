// Where the tests find what the build made, and their fixtures.
#pragma once

#include <filesystem>

std::filesystem::path BuildFolder();
std::filesystem::path SourceFolder();
