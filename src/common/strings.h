// Routines for length-prefixed strings. Positions count from 1, and no routine writes past its field.
#pragma once

#include <algorithm>

#include "platform/core/pascal_string.h"

template <size_t N>
void pstrcpy(PascalString<N>& dest, std::string_view source) {
  dest = source;
}

// Where both do not fit, it is the end of `dest` that gives way.
template <size_t N>
void pstrcat(PascalString<N>& dest, std::string_view source) {
  dest = std::string(dest.view().substr(0, N - std::min(N, source.size()))).append(source);
}

// True when they are equal, byte for byte.
inline bool pstrcmp(std::string_view a, std::string_view b) { return a == b; }

// 0 when there is none.
inline int pstrpos(std::string_view text, char c) { return static_cast<int>(text.find(c) + 1); }

// Appends when `position` lies behind the text.
template <size_t N>
void pstrInsert(std::string_view insert, int position, PascalString<N>& dest) {
  if (position > static_cast<int>(dest.size())) return pstrcat(dest, insert);
  dest = dest.str().insert(std::max(position, 1) - 1, insert);
}

template <size_t N>
void pstrDelete(int position, int count, PascalString<N>& text) {
  if (position < 1 || position > static_cast<int>(text.size()) || count < 0) return;
  text = text.str().erase(position - 1, count);
}

inline bool IsSubString(std::string_view text, std::string_view pattern) {
  return text.find(pattern) != std::string_view::npos;
}

// Case does not count; diacritical marks do.
bool NameStartsWith(std::string_view prefix, std::string_view name);
bool NameEndsWith(std::string_view suffix, std::string_view name);
