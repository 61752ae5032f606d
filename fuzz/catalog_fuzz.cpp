// The input is a first segment whose catalog is not compressed. Its CRC is ignored, so that damage gets
// through.
#include "archive/catalog_parser.h"
#include "archive/catalog_totals.h"
#include "archive/variables.h"
#include "fuzz_target.h"
#include "support/archive_writer.h"

namespace {

// The installer keeps its catalog to the end, so it has no routine for this.
void DisposeTexts(FileItemRec& item) {
  DisposeHandle(item.actionData);
  // The text fields store their handles as big-endian 32-bit numbers, hence the conversion.
  for (const BeU32* field : item.TextFields()) DisposeHandle(Handle(*field));
}

}  // namespace

std::vector<Bytes> Seeds() {
  // One seed covers files, folders, a long name and nested packages, the other actions whose texts
  // hold variables. Both keep the catalog plain, so that a changed byte reaches the parser
  // directly.
  Archive files, actions;
  files.Folder("A").ID(1).Shadow().File("A/B/A name of more than thirty-one bytes").Folder("C").CopyOf(1);
  files.Package("Outer").Package("Inner", 1).Separator(true).Package("One").Disk("First");
  actions.Message("%A%", "Yes", "No")
      .EditText("T", 1, "%B%", "%%", "A")
      .SetVariable("A", "1")
      .Rename("X", "Y");
  actions.Code("Script", kShellScriptCode).Billboards(BillboardMode::kSequence, {{}});
  actions.DefaultLocation("App", TargetKind::kFolder, SearchLocation::kAllVolumes);
  return {files.PlainCatalog().Segments().front(), actions.PlainCatalog().Segments().front()};
}

void Fuzz(ByteSpan input) {
  // The variables outlive a run, so they are set up once. A stands for %B% and B for %A%, so
  // replacement has to come to an end even when values refer to each other.
  if (!gInstallVarListP) {
    SetupInstallVarList(ByteWriter()
                            .U16(2)
                            .String("A")
                            .U32(3)
                            .Append(AsBytes("%B%"))
                            .String("B")
                            .U32(3)
                            .Append(AsBytes("%A%"))
                            .bytes());
  }
  const auto read = [input](uint64_t position, MutableByteSpan buffer) {
    // The position can come from damaged offsets. Clamped to the input's size it gives an empty
    // rest and a count of 0, instead of a read past the end.
    const ByteSpan rest = input.subspan(std::min<uint64_t>(position, input.size()));
    const size_t count = std::min(rest.size(), buffer.size());
    std::copy_n(rest.begin(), count, buffer.begin());
    return ReadResult{count};
  };
  auto segment = RecordFrom<SegmentHeader>(input);
  segment.catalogCRC = 0;
  CatalogReader reader(read, segment.catalogOffset);
  // Reading the header also moves the reader on, so ParseCatalog continues with what follows it.
  const auto catalog = reader.Read<CatalogHeader>();
  if (ParseCatalog(reader, segment, catalog.entryCount, 0) == noErr) {
    FixShadowInstallDisks();
    for (FileItemRec& item : gfFiles) {
      if (item.IsAction()) ReplaceVarsInAction_ROUTINE(item);
    }
  }
  // This runs after a failed parse too, because entries read before the error may already own
  // texts, and these would pile up over many inputs.
  for (FileItemRec& item : gfFiles) DisposeTexts(item);
}
