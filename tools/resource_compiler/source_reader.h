// Splits a resource source into statements and hands out their tokens. resources/README.md has the syntax.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/core/types.h"

// Its text begins with the file and line at fault.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SourceReader {
 public:
  explicit SourceReader(std::filesystem::path path);

  // Moves on to the next statement, which requires the current one to be used up. False at the end of the
  // file.
  bool NextStatement();
  // The same inside a block: false at its "end".
  bool NextInBlock();

  bool AtEndOfStatement() const { return Peek() == '\n'; }
  bool AtText() const { return Peek() == '"'; }
  bool AtWord() const { return Peek() >= 'a' && Peek() <= 'z'; }

  std::string Word();
  // Takes the next token when it is this word.
  bool Accept(std::string_view word);
  int64_t Number(int64_t min, int64_t max);
  int16_t Int16() { return Number(INT16_MIN, INT16_MAX); }
  OSType TypeCode();
  // One quoted text, in Mac Roman.
  std::string Quoted();
  // A run of quoted texts, joined.
  std::string Text();
  // The same, when it has to fit behind a length byte.
  std::string ShortText();
  // A quoted path, relative to the source, of a file that exists.
  std::filesystem::path Path();

  [[noreturn]] void Fail(const std::string& reason) const;

 private:
  char Peek() const { return position_ < text_.size() ? text_[position_] : '\n'; }
  void SkipBlanks();
  std::string_view Delimited(char quote);
  std::string ToMacRoman(std::string_view utf8) const;

  std::filesystem::path path_;
  std::string text_;
  size_t position_ = 0;
  bool started_ = false;
};

Bytes ReadWholeFile(const std::filesystem::path& path);
