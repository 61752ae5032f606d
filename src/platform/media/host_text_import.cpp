/*
 * Turns the bytes of a text file into the contents of a Qt document. They are tried as RTF first,
 * whose paragraphs and runs become Qt block and character formats, inserted in order at one
 * cursor. Bytes that are not RTF are decoded as plain text. Those that claim to be RTF but cannot
 * be read are refused before the document is touched.
 */
#include "platform/media/host_text_import.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/media/rtf_reader.h"
#include "platform/ui/host_qt.h"

namespace host {
namespace {

QString DecodePlainText(ByteSpan file) {
  const QByteArrayView bytes(file.data(), file.size());
  // Finds a Unicode byte order mark at the start. The decoder leaves the mark itself out of the
  // text.
  if (const auto marked = QStringConverter::encodingForData(bytes)) {
    return QStringDecoder(*marked).decode(bytes);
  }
  return ToQString(DisplayText(AsText(file)).unicode());
}

// What stands in for a font that the host does not have.
QString GenericFamily(FontKind kind) {
  switch (kind) {
    case FontKind::kSerif: return "serif";
    case FontKind::kMonospace: return "monospace";
    default: return "sans-serif";
  }
}

QTextCharFormat CharacterFormat(const RtfCharacterStyle& style, const std::vector<RtfFont>& fonts) {
  QTextCharFormat format;
  // A negative index means that no font was chosen, and the document's default stays. Any other
  // must be within `fonts`.
  if (style.font >= 0) {
    format.setFontFamilies(
        {ToQString(fonts[style.font].name).trimmed(), GenericFamily(fonts[style.font].kind)});
  }
  // Set as a property, because the format's own setter takes points, which Qt scales by the
  // screen's resolution.
  format.setProperty(QTextFormat::FontPixelSize, qRound(style.size));
  format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style.italic);
  format.setFontUnderline(style.underline);
  format.setFontStrikeOut(style.struckOut);
  if (style.capitals) format.setFontCapitalization(QFont::AllUppercase);
  if (style.baseline == Baseline::kRaised) format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (style.baseline == Baseline::kLowered) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (style.color) format.setForeground(QColor(*style.color));
  if (style.background) format.setBackground(QColor(*style.background));
  return format;
}

Qt::Alignment ToQtAlignment(Alignment alignment) {
  switch (alignment) {
    case Alignment::kCenter: return Qt::AlignHCenter;
    case Alignment::kRight: return Qt::AlignRight;
    case Alignment::kJustified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
  }
}

// Paper has a margin into which a paragraph may reach. The view has none.
QTextBlockFormat ParagraphFormat(const RtfParagraphStyle& style) {
  const float left = std::max(style.leftIndent, 0.0F);
  // The first line's indent counts from the left one, so -left is as far out as it can go: with 36
  // and -50 it becomes -36, and the line starts at 0.
  const float first = std::max(style.firstLineIndent, -left);
  QTextBlockFormat format;
  format.setAlignment(ToQtAlignment(style.alignment));
  format.setLeftMargin(left);
  format.setTextIndent(first);
  format.setRightMargin(std::max(style.rightIndent, 0.0F));
  format.setTopMargin(std::max(style.spaceBefore, 0.0F));
  format.setBottomMargin(std::max(style.spaceAfter, 0.0F));

  // A hanging indent is a tab stop too. Qt measures them from where the line starts.
  std::vector<float> stops = style.tabs;
  if (first < 0) stops.push_back(left);
  std::sort(stops.begin(), stops.end());
  QList<QTextOption::Tab> tabs;
  for (const float stop : stops) {
    // With a left indent of 36 and a first line at -18, the line starts at 18. The stops 10, 36
    // and 72 then become none, 18 and 54.
    if (stop > left + first) tabs.emplace_back(stop - left - first, QTextOption::LeftTab);
  }
  format.setTabPositions(tabs);
  return format;
}

void InsertRichText(const RtfDocument& rich, QTextCursor& cursor) {
  for (const RtfParagraph& paragraph : rich.paragraphs) {
    // A new document already has one block, which the first paragraph takes; another would leave a
    // blank line on top. The test compares addresses, so the loop must go by reference.
    if (&paragraph != &rich.paragraphs.front()) cursor.insertBlock();
    cursor.setBlockFormat(ParagraphFormat(paragraph.style));
    // Gives a paragraph without text its line height. Each paragraph must have at least one run,
    // even an empty one.
    cursor.setBlockCharFormat(CharacterFormat(paragraph.runs.front().style, rich.fonts));
    for (const RtfRun& run : paragraph.runs) {
      cursor.insertText(ToQString(run.text), CharacterFormat(run.style, rich.fonts));
    }
  }
}

}  // namespace

bool ImportText(ByteSpan file, QTextDocument& document) {
  const std::optional<RtfDocument> rich = ReadRtf(file);
  // `ReadRtf` gives nothing both for plain text and for damaged RTF; `IsRtf` tells them apart.
  if (!rich && IsRtf(file)) return false;

  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  if (rich) {
    InsertRichText(*rich, cursor);
  } else {
    cursor.insertText(DecodePlainText(file));
  }
  cursor.endEditBlock();
  return true;
}

}  // namespace host
