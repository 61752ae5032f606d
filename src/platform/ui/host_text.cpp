/*
 * Measures, wraps, shortens and paints text, all on top of one `Width`, which asks Qt when
 * somebody sees the windows and otherwise estimates. `Lines` splits a text at its line breaks and
 * hands each paragraph to `Wrap`; the lines are views into the caller's text, which must outlive
 * them. Painting and counting both use `Lines`, so they agree on where lines break. `GetFNum` adds
 * families to a shared list whose positions become font IDs, and `FamilyOf` turns an ID back into
 * a name when a `QFont` is made.
 */
#include "platform/ui/host_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <map>

#include "platform/ui/host_qt.h"

namespace host {
namespace {

constexpr FontID kFirstNamedFont = 1024;
constexpr int kLargestSize = 255;
constexpr double kEstimatedAdvance = 0.55;  // of the size
constexpr char16_t kEllipsis = u'…';
constexpr char16_t kLatinCharacters = 0x250;

// The font at position n has the ID `kFirstNamedFont` + n, so entries may only be appended:
// removing or reordering one would change the meaning of IDs already given out.
std::vector<QString> gNamedFonts;

// A size of zero or less means the system font's size; larger ones are capped, so 300 becomes 255.
int SizeOf(const TextStyle& style) {
  return style.size > 0 ? std::min(style.size, kLargestSize) : kSystemFontSize;
}

QString FamilyOf(FontID font) {
  // An ID below 1024 makes the difference negative, which becomes a huge `size_t`, so the one
  // comparison turns away both low IDs and those past the end.
  if (const size_t index = font - kFirstNamedFont; index < gNamedFonts.size()) return gNamedFonts[index];
  switch (font) {
    case kFontIDMonaco: return "DejaVu Sans Mono";
    case kFontIDTimes: return "Times";
    case kFontIDHelvetica: return "Helvetica";
    case kFontIDCourier: return "Courier";
    default: return "DejaVu Sans";
  }
}

// A name is measured for every file that is installed, and shaping it would cost as much as writing the file.
// The fonts are not kerned, so a Latin text is as wide as the sum of its characters.
class Ruler {
 public:
  explicit Ruler(const TextStyle& style) : metrics_(ToQFont(style)) {}

  double Width(CFStringView text) {
    double width = 0;
    for (const char16_t character : text) {
      // Other scripts may need shaping, where characters affect each other's width, so the sum so
      // far is dropped and Qt measures the whole text.
      if (character >= kLatinCharacters && character != kEllipsis) {
        return metrics_.horizontalAdvance(ToQString(text));
      }
      // The ellipsis, the one character let through from above the Latin range, is cut down to
      // index 0x250, the extra last slot. Zero stands for "not measured yet".
      float& advance = advances_[std::min(character, kLatinCharacters)];
      if (advance == 0) advance = metrics_.horizontalAdvance(QChar(character));
      width += advance;
    }
    return width;
  }

 private:
  QFontMetricsF metrics_;
  std::array<float, kLatinCharacters + 1> advances_{};  // the last is that of the ellipsis
};

int Width(CFStringView text, const TextStyle& style) {
  // Asked twice on purpose: before Qt starts, `HasViewer` can only judge by the environment, and
  // Qt may then end up offscreen after all. The estimate for 10 characters at size 12 is 10 * 12 *
  // 0.55 = 66.
  if (HasViewer()) StartQt();
  if (!HasViewer()) return text.size() * SizeOf(style) * kEstimatedAdvance;
  // Never freed, so no font metrics are destroyed while the process exits. The key holds just the
  // parts of the style that `ToQFont` reads.
  static auto& rulers = *new std::map<std::tuple<FontID, int, FontFace>, Ruler>;
  return qCeil(rulers.try_emplace({style.font, style.size, style.face}, style).first->second.Width(text));
}

// For a line of spaces alone the search gives `npos`, and adding 1 wraps to 0, which leaves an
// empty line.
CFStringView Trimmed(CFStringView line) { return line.substr(0, line.find_last_not_of(u' ') + 1); }

// The length of the longest start of the text that fits and ends at such a boundary; 0 when none does.
size_t FittingLength(CFStringView text, int width, const TextStyle& style,
                     QTextBoundaryFinder::BoundaryType boundary) {
  // No line holds more characters than pixels, which keeps a very long paragraph from being scanned each
  // time.
  text = text.substr(0, std::max(width, 0) + 2);
  QTextBoundaryFinder finder(boundary, ToQString(text));
  size_t length = 0;
  // Trailing spaces are not counted, so they may hang over the edge without pushing their word to
  // the next line.
  while (finder.toNextBoundary() > 0 && Width(Trimmed(text.substr(0, finder.position())), style) <= width) {
    length = finder.position();
  }
  return length;
}

void Wrap(CFStringView paragraph, int width, const TextStyle& style, std::vector<CFStringView>& lines) {
  // An empty paragraph still yields one line, which keeps blank lines in the layout.
  if (Width(paragraph, style) <= width || paragraph.empty()) return lines.push_back(paragraph);
  while (!paragraph.empty()) {
    size_t length = FittingLength(paragraph, width, style, QTextBoundaryFinder::Line);
    // A single word wider than the line is broken between graphemes instead. If not even one fits,
    // one code unit is taken anyway, since the loop would otherwise never end.
    if (length == 0) length = FittingLength(paragraph, width, style, QTextBoundaryFinder::Grapheme);
    length = std::max<size_t>(length, 1);
    lines.push_back(Trimmed(paragraph.substr(0, length)));
    // The untrimmed length is removed, so the spaces at a break are swallowed and do not start the
    // next line.
    paragraph.remove_prefix(length);
  }
}

std::vector<CFStringView> Lines(CFStringView text, int width, const TextStyle& style) {
  std::vector<CFStringView> lines;
  for (;;) {
    const size_t end = text.find_first_of(u"\r\n");
    Wrap(text.substr(0, end), width, style, lines);
    if (end == CFStringView::npos) return lines;
    // A return followed by a line feed is one break. A text that ends in a break gets an empty
    // last line: "a\n" gives "a" and "".
    text.remove_prefix(end + (text.substr(end).starts_with(u"\r\n") ? 2 : 1));
  }
}

// `kept` counts UTF-16 units without the ellipsis, the odd one going to the head: 5 keeps three in
// front and two behind. A surrogate pair cut in half loses its other half too, so the result may
// be shorter.
CFString WithoutMiddle(CFStringView text, size_t kept) {
  CFStringView head = text.substr(0, (kept + 1) / 2);
  CFStringView tail = text.substr(text.size() - kept / 2);
  if (!head.empty() && QChar::isHighSurrogate(head.back())) head.remove_suffix(1);
  if (!tail.empty() && QChar::isLowSurrogate(tail.front())) tail.remove_prefix(1);
  return CFString(head) + kEllipsis + CFString(tail);
}

}  // namespace

QFont ToQFont(const TextStyle& style) {
  QFont font(FamilyOf(style.font));
  font.setPixelSize(SizeOf(style));
  font.setBold(style.face & kFaceBold);
  font.setItalic(style.face & kFaceItalic);
  font.setUnderline(style.face & kFaceUnderline);
  // `Ruler` adds up single advances, which would not match the painted text if it were kerned.
  font.setKerning(false);
  return font;
}

// By the size alone, so that a layout does not depend on the fonts that the host has.
FontInfo MetricsOf(const TextStyle& style) {
  const int size = SizeOf(style);
  // At size 12 this gives 12, 3 and 4 - 3 = 1, together 16, which is the size plus a third.
  return {.ascent = size, .descent = size / 4, .leading = size / 3 - size / 4};
}

void PaintText(QPainter& painter, CFStringView text, const TextStyle& style, const Rect& box,
               TextBoxOptions options) {
  const FontInfo metrics = MetricsOf(style);
  painter.setFont(ToQFont(style));
  int top = box.top;
  for (const CFStringView line :
       Lines(text, options.wrap == Wrapping::kWords ? box.width() : INT_MAX, style)) {
    // A line that starts above the bottom is drawn in full, even if it reaches below the box.
    if (top >= box.bottom) break;
    // Left-aligned text needs no measuring. For a line wider than the box the slack is negative,
    // and the text sticks out on the left.
    const int slack = options.just == Justification::kLeft ? 0 : box.width() - Width(line, style);
    const int left = box.left + (options.just == Justification::kCenter ? slack / 2 : slack);
    painter.drawText(left, top + metrics.ascent, ToQString(line));
    top += metrics.lineHeight();
  }
}

}  // namespace host

FontID GetFNum(std::string_view name) {
  if (!host::HasViewer()) return systemFont;
  host::StartQt();
  static const std::map<std::string_view, FontID> kNumbered = {{"Monaco", kFontIDMonaco},
                                                               {"Times", kFontIDTimes},
                                                               {"Helvetica", kFontIDHelvetica},
                                                               {"Courier", kFontIDCourier}};
  // These keep their fixed IDs whether or not the host has such a family; Qt picks a substitute
  // when it does not.
  if (const auto found = kNumbered.find(name); found != kNumbered.end()) return found->second;

  const QString family = host::ToQString(DisplayText(name).unicode());
  if (!QFontDatabase::hasFamily(family)) return systemFont;
  // When the family is not in the list yet, the index equals the list's size, which is just where
  // it is then appended. Asking again for the same name gives the same ID.
  const size_t index = std::ranges::find(host::gNamedFonts, family) - host::gNamedFonts.begin();
  if (index == host::gNamedFonts.size()) host::gNamedFonts.push_back(family);
  return host::kFirstNamedFont + index;
}

int GetThemeTextWidth(const DisplayText& text, const TextStyle& style) {
  return host::Width(text.unicode(), style);
}

int CountTextLines(const DisplayText& text, int width, const TextStyle& style) {
  return host::Lines(text.unicode(), width, style).size();
}

CFString TruncateThemeText(const DisplayText& text, int width, const TextStyle& style) {
  const CFString& whole = text.unicode();
  if (whole.empty() || host::Width(whole, style) <= width) return whole;
  size_t fits = 0;
  // Bisects between a count known to fit and one known not to. Of 10 units where 6 fit, it tries
  // 5, 7 and 6. If nothing fits beside it, the ellipsis stands alone, even where that is itself
  // too wide.
  for (size_t tooMany = whole.size(); tooMany - fits > 1;) {
    const size_t kept = (fits + tooMany) / 2;
    (host::Width(host::WithoutMiddle(whole, kept), style) <= width ? fits : tooMany) = kept;
  }
  return host::WithoutMiddle(whole, fits);
}
