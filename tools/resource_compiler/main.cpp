// resource_compiler OUTPUT SOURCE...
#include <fstream>
#include <iostream>

#include "compiler.h"
#include "source_reader.h"

int main(int argc, char** argv) try {
  if (argc < 3) {
    std::cerr << "usage: resource_compiler OUTPUT SOURCE...\n";
    return 2;
  }
  ResourceMap map;
  for (const char* source : std::span(argv + 2, argv + argc)) CompileResources(source, map);

  // Nothing is written until each source has compiled, so a mistake in a source leaves an earlier
  // output file as it was.
  const Result<Bytes> file = map.Serialize();
  if (!file) throw SourceError("the resources do not fit one resource file");
  // The flush comes before the test, so that a failed write of buffered bytes is noticed.
  if (!(std::ofstream(argv[1], std::ios::binary) << AsText(*file) << std::flush)) {
    throw SourceError(std::string(argv[1]) + ": cannot be written");
  }
  return 0;
} catch (const SourceError& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
