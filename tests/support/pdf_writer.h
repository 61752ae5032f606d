// Writes PDF documents for the tests and benchmarks.
#pragma once

#include <string>
#include <vector>

// Pages of 612 by 792 points. Each is given by its drawing operators, in which /F1 is a font.
std::string PdfWithPages(const std::vector<std::string>& pages);
