// The user's preferences: languages and proxy from the environment, the rest from property lists.
#pragma once

#include "platform/core/property_list.h"

// The "AppleLanguages" preference, such as {"de_CH", "fr"}, the most wanted first. It comes from LANGUAGE,
// else from the locale, and is empty when neither names a language.
std::vector<std::string> CopyAppleLanguages();

// The language the system itself is set to, such as "de_CH": the locale's alone, without LANGUAGE. Empty when
// the locale names none.
std::string CopySystemLanguage();

struct HTTPProxySettings {
  bool enabled = false;
  std::string host;  // "HOST" or "HOST:PORT"
  std::string userName;
  std::string password;  // in the clear
};

// From http_proxy.
HTTPProxySettings CopyHTTPProxySettings();

// Each domain is DOMAIN.plist in the preferences folder of the user whom this process acts as.
std::optional<PropertyList> CFPreferencesCopyValue(std::string_view key, std::string_view domain);

// Writes at once, wholly or not at all. A file that is there but cannot be understood is left alone.
[[nodiscard]] bool CFPreferencesSetValue(std::string_view key, PropertyList value, std::string_view domain);
