// Lays out what an `Archive` describes as segment files.
#pragma once

#include "support/archive_writer.h"

std::vector<Bytes> WriteSegments(Archive::Contents contents);
