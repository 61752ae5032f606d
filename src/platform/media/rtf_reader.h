// Reads Rich Text Format: paragraphs, fonts, styles, colours and escapes. A table becomes lines with tabs,
// and whatever is no part of the running text is left out.
#pragma once

#include <optional>

#include "platform/core/types.h"

namespace host {

enum class FontKind { kUnknown, kSerif, kSansSerif, kMonospace };
enum class Baseline { kNormal, kRaised, kLowered };
enum class Alignment { kLeft, kCenter, kRight, kJustified };

struct RtfFont {
  CFString name;
  FontKind kind = FontKind::kUnknown;
};

// Lengths are in points, and colours 0xRRGGBB.
struct RtfCharacterStyle {
  int font = -1;  // an index into `RtfDocument::fonts`, or -1
  float size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool struckOut = false;
  bool capitals = false;
  Baseline baseline = Baseline::kNormal;
  std::optional<uint32_t> color;
  std::optional<uint32_t> background;

  bool operator==(const RtfCharacterStyle&) const = default;
};

struct RtfParagraphStyle {
  Alignment alignment = Alignment::kLeft;
  float leftIndent = 0;
  float rightIndent = 0;
  float firstLineIndent = 0;  // from the left indent
  float spaceBefore = 0;
  float spaceAfter = 0;
  std::vector<float> tabs;  // from the left margin
};

struct RtfRun {
  RtfCharacterStyle style;
  CFString text;  // U+2028 ends a line within the paragraph
};

struct RtfParagraph {
  RtfParagraphStyle style;
  std::vector<RtfRun> runs;  // an empty paragraph has one, without text, that gives it its height
};

struct RtfDocument {
  std::vector<RtfFont> fonts;
  std::vector<RtfParagraph> paragraphs;
};

bool IsRtf(ByteSpan data);

// Nothing when the document is cut short, or nests its groups beyond reason.
std::optional<RtfDocument> ReadRtf(ByteSpan data);

}  // namespace host
