// Turns ordinary picture files into the picture formats of a resource file. Both give nothing for a file that
// is not a suitable picture.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/core/types.h"

// A version 2 'PICT' of one direct-colour bitmap. What is transparent in the file becomes white.
std::optional<Bytes> EncodePicture(const std::filesystem::path& file);

// A 'SICN': one image of 16 by 16 bits for every 16 rows of a file that is 16 pixels wide.
std::optional<Bytes> EncodeSmallIcons(const std::filesystem::path& file);
