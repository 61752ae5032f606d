/*
 * Feeds the installer's own parsers from memory: one function hands them an archive's plain
 * catalog, the other a serialized list of variables.
 */
#include "support/loaded_catalog.h"

#include "archive/catalog_parser.h"
#include "archive/catalog_totals.h"
#include "archive/variables.h"
#include "platform/files/resources.h"

OSErr LoadCatalog(Archive archive) {
  const Bytes file = archive.PlainCatalog().Segments().front();
  const auto segment = RecordFrom<SegmentHeader>(file);
  const auto catalog = RecordFrom<CatalogHeader>(ByteSpan(file).subspan(segment.catalogOffset));
  const auto read = [&file](uint64_t position, MutableByteSpan buffer) {
    // `copy` gives the number of bytes copied, so a read that runs past the end comes back short;
    // a position beyond the end throws.
    return ReadResult{AsText(file).copy(reinterpret_cast<char*>(buffer.data()), buffer.size(), position)};
  };
  CatalogReader reader(read, segment.catalogOffset + sizeof catalog);
  if (OSErr err = ParseCatalog(reader, segment, catalog.entryCount, CurResFile())) return err;
  FixShadowInstallDisks();
  return noErr;
}

void LoadVariables(const std::vector<std::pair<std::string, std::string>>& variables) {
  ByteWriter list;
  list.U16(variables.size());
  for (const auto& [name, value] : variables) list.String(name).U32(value.size()).Append(AsBytes(value));
  SetupInstallVarList(list.bytes());
}
