/*
 * Holds a whole source in memory and walks one position through it. Taking a token also skips the
 * blanks, comments and joined lines behind it, so the position then rests on the next token or on
 * the newline that ends the statement. The end of the text looks like such a newline.
 * `NextStatement` has to come before the first token and again once a statement is used up.
 */
#include "source_reader.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "platform/core/byte_stream.h"
#include "platform/core/pascal_string.h"
#include "platform/core/text_encoding.h"

Bytes ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SourceError(path.string() + ": cannot be read");
  return {std::istreambuf_iterator<char>(file), {}};
}

SourceReader::SourceReader(std::filesystem::path path)
    : path_(std::move(path)), text_(AsText(ReadWholeFile(path_))) {}

void SourceReader::Fail(const std::string& reason) const {
  const auto line = 1 + std::ranges::count(std::string_view(text_).substr(0, position_), '\n');
  throw SourceError(path_.string() + ":" + std::to_string(line) + ": " + reason);
}

// Stops at a token or at the end of the statement.
void SourceReader::SkipBlanks() {
  for (;;) {
    if (Peek() == ' ' || Peek() == '\t') {
      ++position_;
    } else if (Peek() == '\\' && text_.compare(position_, 2, "\\\n") == 0) {
      position_ += 2;
    } else if (Peek() == '#') {
      // Stops in front of the newline, which still has to end the statement. A backslash inside a
      // comment joins nothing.
      position_ = std::min(text_.find('\n', position_), text_.size());
    } else {
      return;
    }
  }
}

bool SourceReader::NextStatement() {
  if (started_ && !AtEndOfStatement()) Fail("the statement should end here");
  started_ = true;
  for (SkipBlanks(); AtEndOfStatement(); SkipBlanks()) {
    if (position_ >= text_.size()) return false;
    ++position_;
  }
  return true;
}

bool SourceReader::NextInBlock() {
  if (!NextStatement()) Fail("\"end\" is missing");
  return !Accept("end");
}

std::string SourceReader::Word() {
  if (AtEndOfStatement()) Fail("the statement ends too early");
  const size_t end = std::min(text_.find_first_of(" \t\n#", position_), text_.size());
  std::string word = text_.substr(position_, end - position_);
  position_ = end;
  SkipBlanks();
  return word;
}

// Going back on a mismatch lets callers probe for optional words. The end check keeps `Word` from
// failing there.
bool SourceReader::Accept(std::string_view word) {
  const size_t start = position_;
  if (!AtEndOfStatement() && Word() == word) return true;
  position_ = start;
  return false;
}

int64_t SourceReader::Number(int64_t min, int64_t max) {
  const std::string word = Word();
  const bool hex = word.starts_with("0x");
  const char* end = word.data() + word.size();
  int64_t value = 0;
  // `from_chars` takes no 0x prefix, so it is stepped over. It may stop early, as at the a in 12a,
  // hence the check against `end`.
  const auto parsed = std::from_chars(word.data() + (hex ? 2 : 0), end, value, hex ? 16 : 10);
  if (parsed.ec != std::errc() || parsed.ptr != end || value < min || value > max) {
    Fail("expected a number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + word);
  }
  return value;
}

std::string_view SourceReader::Delimited(char quote) {
  if (Peek() != quote) Fail(std::string("expected ") + quote);
  const size_t start = ++position_;
  for (; Peek() != quote; ++position_) {
    // Steps over the escaped character too, so \" does not close the text. The backslash stays in
    // the result.
    if (Peek() == '\\') ++position_;
    if (Peek() == '\n') Fail(std::string("the closing ") + quote + " is missing");
  }
  const std::string_view inside = std::string_view(text_).substr(start, position_++ - start);
  SkipBlanks();
  return inside;
}

std::string SourceReader::ToMacRoman(std::string_view utf8) const {
  const auto unicode = CFStringCreateWithBytes(utf8, kCFStringEncodingUTF8);
  const auto roman = unicode ? CFStringGetBytes(*unicode, kCFStringEncodingMacRoman) : std::nullopt;
  if (!roman) Fail("the text cannot be written in Mac Roman");
  return *roman;
}

OSType SourceReader::TypeCode() {
  const std::string code = ToMacRoman(Delimited('\''));
  // Counted after the conversion, so é is one character. 'TEXT' becomes 0x54455854.
  if (code.size() != sizeof(OSType)) Fail("a type code has four characters");
  return ByteReader(AsBytes(code)).U32();
}

std::string SourceReader::Quoted() {
  // Converted before the escapes are resolved, so that \x bytes go in as they are and are not
  // taken for UTF-8.
  const std::string raw = ToMacRoman(Delimited('"'));
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      text += raw[i];
      continue;
    }
    switch (raw[++i]) {
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case '"':
      case '\\': text += raw[i]; break;
      case 'x': {
        uint8_t byte = 0;
        const char* digits = raw.data() + i + 1;
        i += 2;
        // `i` is now on the second digit, and testing it first keeps `from_chars` inside the text.
        if (i >= raw.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2) {
          Fail("\\x needs two hexadecimal digits");
        }
        text += char(byte);
        break;
      }
      default: Fail("unknown escape");
    }
  }
  return text;
}

std::string SourceReader::Text() {
  std::string text = Quoted();
  while (AtText()) text += Quoted();
  return text;
}

std::string SourceReader::ShortText() {
  std::string text = Text();
  // Applies to the joined text in Mac Roman with its escapes resolved: 255 é fit, though they take
  // 510 bytes in the source.
  if (text.size() > Str255::capacity()) Fail("the text is longer than 255 bytes");
  return text;
}

std::filesystem::path SourceReader::Path() {
  // Taken as written, without escapes or conversion. An absolute path replaces the directory of
  // the source.
  std::filesystem::path path = path_.parent_path() / Delimited('"');
  if (!std::filesystem::is_regular_file(path)) Fail(path.string() + " is not a file");
  return path;
}
