/*
 * Turns a stream of RTF tokens into paragraphs of styled runs. Each opening brace saves the
 * current state and each closing brace restores it, so that styles, destination and hiding end
 * with their group. Bytes of text are gathered until a control word or brace comes, then decoded
 * with the code page of the font in force and added to the last run. Fonts and colors are
 * collected from their tables, which must come before the text that refers to them by number.
 */
#include "platform/media/rtf_reader.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/media/rtf_tokens.h"

namespace host {
namespace {

constexpr size_t kMaxDepth = 256;
// Limits both the tabs of a paragraph and the cell edges of a row.
constexpr size_t kMaxTabs = 32;
// 200 points.
constexpr int kMaxHalfPoints = 400;
constexpr int kMaxTwips = 14400;
constexpr float kTwipsPerPoint = 20;

enum class Destination { kText, kFontTable, kColorTable, kIgnored };

// Groups that are no part of the running text, though no \* says so.
const std::set<std::string_view> kIgnoredGroups = {
    "*",       "annotation", "fldinst", "footer",  "footerf",    "footerl",   "footerr",    "footnote",
    "header",  "headerf",    "headerl", "headerr", "info",       "listtable", "nonshppict", "NeXTGraphic",
    "objdata", "pict",       "revtbl",  "rxe",     "stylesheet", "tc",        "xe"};

const std::map<std::string_view, char16_t> kCharacters = {
    {"tab", u'\t'},         {"cell", u'\t'},          {"line", u'\u2028'},     {"~", u'\u00A0'},
    {"-", u'\u00AD'},       {"_", u'\u2011'},         {"emdash", u'\u2014'},   {"endash", u'\u2013'},
    {"emspace", u'\u2003'}, {"enspace", u'\u2002'},   {"bullet", u'\u2022'},   {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}};

// Pointers to the fields let one line in `SetCharacterProperty` set whichever switch a word names.
const std::map<std::string_view, bool RtfCharacterStyle::*> kSwitches = {
    {"b", &RtfCharacterStyle::bold},           {"i", &RtfCharacterStyle::italic},
    {"ul", &RtfCharacterStyle::underline},     {"uld", &RtfCharacterStyle::underline},
    {"uldb", &RtfCharacterStyle::underline},   {"ulw", &RtfCharacterStyle::underline},
    {"strike", &RtfCharacterStyle::struckOut}, {"caps", &RtfCharacterStyle::capitals}};

const std::map<std::string_view, Baseline> kBaselines = {{"super", Baseline::kRaised},
                                                         {"sub", Baseline::kLowered},
                                                         {"nosupersub", Baseline::kNormal},
                                                         {"up", Baseline::kRaised},
                                                         {"dn", Baseline::kLowered}};

const std::map<std::string_view, Alignment> kAlignments = {{"ql", Alignment::kLeft},
                                                           {"qc", Alignment::kCenter},
                                                           {"qr", Alignment::kRight},
                                                           {"qj", Alignment::kJustified}};

const std::map<std::string_view, float RtfParagraphStyle::*> kDistances = {
    {"li", &RtfParagraphStyle::leftIndent},
    {"ri", &RtfParagraphStyle::rightIndent},
    {"fi", &RtfParagraphStyle::firstLineIndent},
    {"sb", &RtfParagraphStyle::spaceBefore},
    {"sa", &RtfParagraphStyle::spaceAfter}};

const std::map<std::string_view, FontKind> kFontKinds = {
    {"froman", FontKind::kSerif}, {"fswiss", FontKind::kSansSerif}, {"fmodern", FontKind::kMonospace}};

const std::map<std::string_view, int> kColorShifts = {{"red", 16}, {"green", 8}, {"blue", 0}};

template <typename Key, typename Value>
std::optional<Value> Find(const std::map<Key, Value>& table, const Key& key) {
  const auto found = table.find(key);
  return found != table.end() ? std::optional(found->second) : std::nullopt;
}

// 720 twips are 36 points. Anything beyond 14400 either way is held to 720 points.
float Points(int twips) { return std::clamp(twips, -kMaxTwips, kMaxTwips) / kTwipsPerPoint; }

// What a group inherits, and gives back at its end.
struct GroupState {
  Destination destination = Destination::kText;
  RtfCharacterStyle character;
  RtfParagraphStyle paragraph;
  bool hidden = false;
  int fallbackLength = 1;  // how many characters follow a Unicode one for readers that cannot show it
};

class Reader {
 public:
  std::optional<RtfDocument> Read(std::string_view input) {
    // The test comes last because nothing is open before the first token. Reading ends when the
    // outermost group closes, so whatever follows is ignored, and a closing brace inside the loop
    // finds a saved state to restore.
    do {
      const RtfToken token = NextRtfToken(input);
      if (token.kind == RtfToken::kEnd || enclosing_.size() > kMaxDepth) return std::nullopt;
      Take(token);
    } while (!enclosing_.empty());
    return std::move(document_);
  }

 private:
  void Take(const RtfToken& token) {
    const bool isBrace = token.kind == RtfToken::kOpenGroup || token.kind == RtfToken::kCloseGroup;
    // A brace cuts short the fallback of a Unicode character, so that groups stay balanced.
    if (isBrace) fallbackLeft_ = 0;
    if (fallbackLeft_ > 0) {
      // A whole control word counts as one fallback character, as a byte does.
      --fallbackLeft_;
      return;
    }
    if (token.kind == RtfToken::kByte) return TakeByte(token.byte);

    // Must precede any change of state, since the waiting bytes belong to the old font, style and
    // destination.
    FlushBytes();
    if (token.kind == RtfToken::kControl) return TakeControl(token);
    if (token.kind == RtfToken::kOpenGroup) return enclosing_.push_back(state_);
    // The last paragraph need not be ended by a word of its own. This is done before the state is
    // restored, while its paragraph style is still in force.
    if (enclosing_.size() == 1 && !runs_.empty()) EndParagraph();
    state_ = std::move(enclosing_.back());
    enclosing_.pop_back();
  }

  void TakeByte(char byte) {
    if (state_.destination == Destination::kColorTable) {
      // An entry without components stays empty and means no particular color. In
      // "{\colortbl;\red255;}", number 0 is empty and number 1 is 0xFF0000.
      if (byte == ';') colors_.push_back(std::exchange(nextColor_, std::nullopt));
    } else if (state_.destination != Destination::kIgnored) {
      bytes_ += byte;
    }
  }

  // A character may take several bytes, so they are decoded together.
  void FlushBytes() {
    if (bytes_.empty()) return;
    // A font's name is decoded by that font's own character set, not by the font of the
    // surrounding text.
    const int font = state_.destination == Destination::kFontTable ? LastFont() : state_.character.font;
    AddText(DecodeCodePage(bytes_, Find(fontCodePages_, font).value_or(codePage_)));
    bytes_.clear();
  }

  void AddText(CFStringView text) {
    if (state_.destination == Destination::kFontTable && LastFont() >= 0) {
      // The name may arrive in pieces, hence the appending. The semicolon that ends it is left
      // out.
      document_.fonts.back().name += text.substr(0, text.find(u';'));
    } else if (state_.destination == Destination::kText && !state_.hidden) {
      // Text continues the last run while the style is equal, so control words that change nothing
      // do not split it.
      if (runs_.empty() || runs_.back().style != state_.character) runs_.push_back({state_.character});
      runs_.back().text += text;
    }
  }

  void EndParagraph() {
    if (runs_.empty()) runs_.push_back({state_.character});
    // The paragraph style is taken at the end of the paragraph, so a property set halfway through
    // applies to all of it.
    document_.paragraphs.push_back({state_.paragraph, std::exchange(runs_, {})});
  }

  void TakeControl(const RtfToken& token) {
    if (state_.destination == Destination::kIgnored) return;
    const std::string_view word = token.word;
    const int value = token.parameter.value_or(0);

    // Tested ahead of the tables, so that ignored groups nested in a font or color table add
    // nothing to it.
    if (kIgnoredGroups.contains(word)) {
      state_.destination = Destination::kIgnored;
    } else if (word == "u") {
      AddUnicode(value);
    } else if (word == "uc") {
      state_.fallbackLength = value;
    } else if (state_.destination == Destination::kFontTable) {
      DescribeFont(word, value);
    } else if (state_.destination == Destination::kColorTable) {
      if (const auto shift = Find(kColorShifts, word)) {
        nextColor_ = nextColor_.value_or(0) | uint8_t(value) << *shift;
      }
    } else if (const auto character = Find(kCharacters, word)) {
      AddText({&*character, 1});
    } else {
      SetDocumentProperty(word, value);
      // A missing parameter also differs from 0: "\b" and "\b1" switch on, "\b0" switches off.
      SetCharacterProperty(word, value, token.parameter != 0);
      SetParagraphProperty(word, value);
    }
  }

  void AddUnicode(char16_t character) {
    // Word processors keep the characters of a symbol font, mostly bullets, in this private range.
    constexpr char16_t kSymbolRange = 0xF000;
    // The parameter is often written as a negative 16-bit number: -3913 becomes 0xF0B7, and so a
    // bullet.
    if ((character & 0xFF00) == kSymbolRange) character = u'\u2022';
    AddText({&character, 1});
    fallbackLeft_ = state_.fallbackLength;
  }

  int LastFont() const { return int(document_.fonts.size()) - 1; }

  void DescribeFont(std::string_view word, int value) {
    if (word == "f") {
      document_.fonts.emplace_back();
      // The document's font numbers may have gaps or any order, so they are mapped to places in
      // `fonts`. If the first font is \f20, 20 maps to 0.
      fontIndexes_[value] = LastFont();
      if (value == defaultFont_) {
        // The default font is named before the table that defines it. Setting it in the saved
        // states puts it in force once the table's group closes.
        for (GroupState& group : enclosing_) group.character.font = LastFont();
      }
    } else if (word == "fcharset") {
      // A result of 0 records nothing, which leaves the font with the document's code page.
      if (const int codePage = CodePageOfCharset(value)) fontCodePages_[LastFont()] = codePage;
    } else if (const auto kind = Find(kFontKinds, word); kind && LastFont() >= 0) {
      document_.fonts.back().kind = *kind;
    }
  }

  int FontIndex(int number) const { return Find(fontIndexes_, number).value_or(-1); }

  std::optional<uint32_t> Color(size_t number) const {
    // A negative number becomes a huge `size_t`, and so gives no color either.
    return number < colors_.size() ? colors_[number] : std::nullopt;
  }

  void SetDocumentProperty(std::string_view word, int value) {
    if (word == "fonttbl") state_.destination = Destination::kFontTable;
    if (word == "colortbl") state_.destination = Destination::kColorTable;
    if (word == "mac") codePage_ = kMacRomanCodePage;
    if (word == "ansicpg") codePage_ = value;
    if (word == "deff") defaultFont_ = value;
  }

  void SetCharacterProperty(std::string_view word, int value, bool on) {
    RtfCharacterStyle& style = state_.character;
    // `field` is an optional that holds a pointer to a member, so it is opened first and then
    // applied to `style`.
    if (const auto field = Find(kSwitches, word)) style.** field = on;
    if (const auto baseline = Find(kBaselines, word)) style.baseline = on ? *baseline : Baseline::kNormal;
    if (word == "ulnone") style.underline = false;
    if (word == "f") style.font = FontIndex(value);
    // The parameter is in half points, so 24 gives 12. Zero or none leaves the size as it was.
    if (word == "fs" && value > 0) style.size = std::clamp(value, 2, kMaxHalfPoints) / 2.0F;
    if (word == "cf") style.color = Color(value);
    if (word == "cb" || word == "highlight" || word == "chcbpat") style.background = Color(value);
    if (word == "v") state_.hidden = on;
    if (word == "plain") {
      style = {.font = FontIndex(defaultFont_)};
      state_.hidden = false;
    }
  }

  void SetParagraphProperty(std::string_view word, int value) {
    RtfParagraphStyle& style = state_.paragraph;
    if (const auto alignment = Find(kAlignments, word)) style.alignment = *alignment;
    if (const auto field = Find(kDistances, word)) style.** field = Points(value);
    if (word == "tx" && style.tabs.size() < kMaxTabs) style.tabs.push_back(Points(value));
    if (word == "pard") style = {};
    // A page break ends a paragraph only when text is waiting, so it adds no empty one.
    if (word == "par" || word == "sect" || (word == "page" && !runs_.empty())) EndParagraph();

    if (word == "trowd") cellEdges_.clear();
    if (word == "cellx" && cellEdges_.size() < kMaxTabs) cellEdges_.push_back(Points(value));
    if (word == "row") EndRow();
  }

  void EndRow() {
    // Each cell ends in a tab, and the last one separates nothing: "a", "b" arrives as "a\tb\t"
    // and becomes "a\tb".
    if (!runs_.empty() && runs_.back().text.ends_with(u'\t')) runs_.back().text.pop_back();
    EndParagraph();
    // Replaces the style just taken from the state, so the cells line up at their edges. The edges
    // are copied, because a following row may reuse them without defining its own.
    document_.paragraphs.back().style = {.tabs = cellEdges_};
  }

  RtfDocument document_;
  std::vector<RtfRun> runs_;  // of the paragraph that has not ended yet
  std::string bytes_;         // of text that has not been decoded yet
  int fallbackLeft_ = 0;
  std::vector<float> cellEdges_;

  GroupState state_;
  // One saved state for each open group, so its size is the depth of nesting.
  std::vector<GroupState> enclosing_;

  int codePage_ = kWindowsLatinCodePage;
  int defaultFont_ = 0;
  std::map<int, int> fontIndexes_;    // by the document's numbers
  std::map<int, int> fontCodePages_;  // by index
  std::vector<std::optional<uint32_t>> colors_;
  // Empty until a component of the current color table entry has been read.
  std::optional<uint32_t> nextColor_;
};

}  // namespace

bool IsRtf(ByteSpan data) { return AsText(data).starts_with("{\\rtf"); }

// The check guarantees the opening brace that `Read` counts on. Each call has a fresh reader, so
// no state passes between documents.
std::optional<RtfDocument> ReadRtf(ByteSpan data) {
  return IsRtf(data) ? Reader().Read(AsText(data)) : std::nullopt;
}

}  // namespace host
