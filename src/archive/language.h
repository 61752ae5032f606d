// The language and the region of this run.
#pragma once

#include "platform/core/types.h"

constexpr int16_t kLanguageIDBase = 1001;  // added to a language's number to give the ID of its resources
constexpr int16_t kNotChosen = -1;

// Two numbers of our own; plain Portuguese is `kPortuguese`.
constexpr int16_t kPortuguese = 8;
constexpr int16_t kPortugueseOfPortugal = 810;
constexpr int16_t kPortugueseOfBrazil = 871;

// External code may put a language's number and a region here before the choice. After the choice the
// language is `kLanguageIDBase` plus its number.
extern int16_t gLanguageCode;
extern int32_t gRegionCode;

inline int CurrentLanguage() { return gLanguageCode - kLanguageIDBase; }
// The same, with both kinds of Portuguese taken for the plain one.
inline int GeneralLanguage() {
  const int language = CurrentLanguage();
  return language == kPortugueseOfPortugal || language == kPortugueseOfBrazil ? kPortuguese : language;
}

struct LanguageAndRegion {
  int16_t language = kNotChosen;
  int32_t region = kNotChosen;

  bool operator==(const LanguageAndRegion&) const = default;
};

// What an entry of the user's language list, such as "de-CH" or "French", stands for.
LanguageAndRegion CFStringToLangCode(CFStringView entry);

// Settles both globals: external code comes first, then the keyboard, the user's list and the system.
void ChooseLanguageAndRegion();
