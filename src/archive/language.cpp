#include "archive/language.h"

#include "common/dialog_utils.h"
#include "platform/core/clock.h"
#include "platform/core/text_encoding.h"
#include "platform/system/preferences.h"

int16_t gLanguageCode = kNotChosen;
int32_t gRegionCode = kNotChosen;

namespace {

constexpr ResID kLanguageCodeDialog = 1190;
constexpr LanguageAndRegion kEnglishInUnitedStates = {0, 0};
constexpr int16_t kFrench = 1;
constexpr int32_t kFrenchCanada = 11;

struct NamedLanguage {
  std::string_view name;
  LanguageAndRegion code;
};

// clang-format off
constexpr NamedLanguage kFullNames[] = {
    {"English", {0, 0}},    {"French", {1, 1}},     {"German", {2, 3}},    {"Italian", {3, 4}},
    {"Dutch", {4, 5}},      {"Swedish", {5, 7}},    {"Spanish", {6, 8}},   {"Danish", {7, 9}},
    {"Norwegian", {9, 12}}, {"Japanese", {11, 14}}, {"Finnish", {13, 17}}, {"Korean", {23, 51}},
};

// A language in a country; "-" may stand for the "_".
constexpr NamedLanguage kCountries[] = {
    {"en_GB", {0, 2}},  {"en_AU", {0, 15}}, {"en_CA", {0, 82}}, {"fr_CA", {1, 11}}, {"fr_CH", {1, 18}},
    {"fr_BE", {1, 98}}, {"de_CH", {2, 19}}, {"de_AT", {2, 92}}, {"it_CH", {3, 36}}, {"nl_BE", {4, 6}},
    {"pt_PT", {kPortugueseOfPortugal, 10}}, {"pt_BR", {kPortugueseOfBrazil, 71}},
};

constexpr NamedLanguage kPrefixes[] = {
    {"en", {0, 0}},   {"fr", {1, 1}},   {"de", {2, 3}},   {"it", {3, 4}},   {"nl", {4, 5}},   {"sv", {5, 7}},
    {"es", {6, 8}},   {"da", {7, 9}},   {"pt", {8, 10}},  {"no", {9, 12}},  {"nb", {9, 12}},  {"he", {10, 13}},
    {"ja", {11, 14}}, {"ar", {12, 16}}, {"fi", {13, 17}}, {"el", {14, 20}}, {"is", {15, 21}}, {"mt", {16, 22}},
    {"tr", {17, 24}}, {"hr", {18, 68}}, {"ur", {20, 34}}, {"hi", {21, 33}}, {"th", {22, 54}}, {"ko", {23, 51}},
    {"lt", {24, 41}}, {"pl", {25, 42}}, {"hu", {26, 43}}, {"et", {27, 44}}, {"lv", {28, 45}}, {"se", {29, 46}},
    {"fo", {30, 47}}, {"fa", {31, 48}}, {"ru", {32, 49}}, {"ga", {35, 50}}, {"sq", {36, 20}}, {"ro", {37, 39}},
    {"cs", {38, 56}}, {"sk", {39, 57}}, {"sl", {40, 66}}, {"yi", {41, 13}}, {"sr", {42, 65}}, {"mk", {43, 67}},
    {"bg", {44, 72}}, {"uk", {45, 62}}, {"be", {46, 61}},
    {"zh_TW", {19, 53}}, {"zh-Hant", {19, 53}}, {"zh_CN", {33, 52}}, {"zh-Hans", {33, 52}},
};
// clang-format on

// The earliest entry of the user's list that names a language; neither when none does.
LanguageAndRegion GetOSXLanguage() {
  for (const std::string& entry : CopyAppleLanguages()) {
    const LanguageAndRegion code = CFStringToLangCode(FromUTF8(entry));
    if (code.language != kNotChosen) return code;
  }
  return {};
}

// What the system itself is set to, read by the same table as the user's list.
LanguageAndRegion GetSystemLanguage() { return CFStringToLangCode(FromUTF8(CopySystemLanguage())); }

// Fills in from the system what neither external code nor the user's list gave.
void TakeFromSystem(LanguageAndRegion& choice) {
  const LanguageAndRegion system = GetSystemLanguage();
  if (choice.language == kNotChosen) choice.language = system.language;
  if (choice.region != kNotChosen) return;
  choice.region = system.region;
  // A system set up for French Canada speaks French, whatever was chosen before.
  if (choice.region == kFrenchCanada) choice.language = kFrench;
}

// 0 once nobody can type any more.
int ReadDigit() {
  for (EventRecord event; CanUserAnswer();) {
    if (!WaitNextEvent(keyDownMask | autoKeyMask, event, kTicksPerSecond)) continue;
    if (event.character() >= '0' && event.character() <= '9') return event.character() - '0';
    SysBeep();
  }
  return 0;
}

int16_t ReadTwoDigits() {
  const int tens = ReadDigit();
  return 10 * tens + ReadDigit();
}

// Nothing when no prompt can be shown.
std::optional<LanguageAndRegion> AskForCodes() {
  // The host sends keys only to a program that has a window.
  const OwnedDialog prompt(SetupDialog(kLanguageCodeDialog, Placement::kCentered));
  if (!prompt) return std::nullopt;
  ShowWindow(prompt.get());
  SysBeep();
  SysBeep();
  const int16_t language = ReadTwoDigits();
  return LanguageAndRegion{.language = language, .region = ReadTwoDigits()};
}

}  // namespace

LanguageAndRegion CFStringToLangCode(CFStringView entry) {
  const std::string name = CFStringGetBytes(entry, kCFStringEncodingMacRoman).value_or("");
  for (const auto& [fullName, code] : kFullNames) {
    if (name == fullName) return code;
  }
  std::string underscored = name;
  if (name.size() > 2 && name[2] == '-') underscored[2] = '_';
  for (const auto& [country, code] : kCountries) {
    if (underscored.starts_with(country)) return code;
  }
  for (const auto& [prefix, code] : kPrefixes) {
    if (name.starts_with(prefix)) return code;
  }
  return {};
}

void ChooseLanguageAndRegion() {
  LanguageAndRegion choice = {.language = gLanguageCode, .region = gRegionCode};
  const bool nothingPreset = choice == LanguageAndRegion{};
  const bool typing = nothingPreset && keyIsPressed(kVK_Control) && keyIsPressed(kVK_Option);
  if (const std::optional<LanguageAndRegion> typed = typing ? AskForCodes() : std::nullopt) {
    choice = *typed;
  } else {
    const LanguageAndRegion listed = GetOSXLanguage();
    if (choice.language == kNotChosen) choice.language = listed.language;
    if (choice.region == kNotChosen) choice.region = listed.region;
    TakeFromSystem(choice);
  }
  // Only a system whose locale names nothing leaves anything open.
  if (choice.language == kNotChosen) choice.language = kEnglishInUnitedStates.language;
  if (choice.region == kNotChosen) choice.region = kEnglishInUnitedStates.region;
  gLanguageCode = choice.language;
  gLanguageCode += kLanguageIDBase;
  gRegionCode = choice.region;
}
