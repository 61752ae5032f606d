// Rich text that is accepted has what the text view relies on.
#include "fuzz_target.h"
#include "platform/media/rtf_reader.h"
#include "support/bundle_writer.h"
#include "support/folders.h"

// Starts from a word processor's file and a short text that packs font and colour tables, escapes,
// binary data and a table row together; Fuzz then checks the runs and font numbers of each
// accepted document.
std::vector<Bytes> Seeds() {
  return {
      ReadHostFile(SourceFolder() / "tests/platform/media/fixtures/word_processor.rtf"),
      ToBytes(
          R"({\rtf1\mac{\fonttbl\f1\fcharset128 A;}{\colortbl;\red9;}\f1\cf1\'82\'a0\uc2\u-3??\bin1 x\row})")};
}

void Fuzz(ByteSpan input) {
  const std::optional<host::RtfDocument> document = host::ReadRtf(input);
  if (!document) return;
  for (const host::RtfParagraph& paragraph : document->paragraphs) {
    Require(!paragraph.runs.empty());
    for (const host::RtfRun& run : paragraph.runs) Require(run.style.font < int(document->fonts.size()));
  }
}
