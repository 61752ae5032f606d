#include "platform/system/preferences.h"

#include <charconv>

#include "platform/core/host_environment.h"
#include "platform/core/text_encoding.h"
#include "platform/files/folders.h"
#include "platform/files/forks.h"
#include "platform/files/names.h"

namespace {

// The first of these variables that is not empty.
std::string_view FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (const std::string_view value = host::Variable(name); !value.empty()) return value;
  }
  return {};
}

std::string PercentDecoded(std::string_view text) {
  constexpr size_t kEscapeLength = 3;
  std::string decoded;
  while (!text.empty()) {
    uint8_t byte = text.front();
    size_t used = 1;
    if (byte == '%' && text.size() >= kEscapeLength) {
      const char* end = text.data() + kEscapeLength;
      if (uint8_t value = 0; std::from_chars(text.data() + 1, end, value, 16).ptr == end) {
        byte = value;
        used = kEscapeLength;
      }
    }
    decoded += char(byte);
    text.remove_prefix(used);
  }
  return decoded;
}

Result<FSSpec> DomainFile(std::string_view domain, FolderCreation creation) {
  const Result<FolderID> folder = FindFolder(kUserDomain, kPreferencesFolderType, creation);
  if (!folder) return folder.failure();
  return UnicodeItemIn(*folder, FromUTF8(domain) + u".plist");
}

// A domain without a file is empty.
std::optional<PropertyList> ReadDomain(const FSSpec& file) {
  const Result<Bytes> contents = ReadWholeFork(file);
  if (!contents) return contents.error() == fnfErr ? std::optional(PropertyList()) : std::nullopt;
  if (contents->empty()) return PropertyList();
  std::optional<PropertyList> list = CFPropertyListCreateFromXMLData(*contents);
  if (list && !list->As<PropertyList::Dictionary>()) return std::nullopt;
  return list;
}

// A list such as "de_CH.UTF-8:sr@latin" without its encodings and variants, and without "C" and "POSIX".
std::vector<std::string> LanguagesIn(std::string_view list) {
  std::vector<std::string> languages;
  for (std::string_view rest = list; !rest.empty();) {
    const std::string_view locale = rest.substr(0, rest.find(':'));
    rest.remove_prefix(std::min(locale.size() + 1, rest.size()));
    // language_COUNTRY.encoding@variant
    const std::string_view language = locale.substr(0, locale.find_first_of(".@"));
    if (!language.empty() && language != "C" && language != "POSIX") languages.emplace_back(language);
  }
  return languages;
}

}  // namespace

std::vector<std::string> CopyAppleLanguages() {
  return LanguagesIn(FirstSet({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}));
}

std::string CopySystemLanguage() {
  const std::vector<std::string> languages = LanguagesIn(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
  return languages.empty() ? std::string() : languages.front();
}

HTTPProxySettings CopyHTTPProxySettings() {
  // scheme://user:password@host:port/, where each part but the host may be left out. Whatever the scheme,
  // the proxy is the host and port after it, as other programs read the variable.
  std::string_view rest = host::Variable("http_proxy");
  constexpr std::string_view kSchemeEnd = "://";
  if (const size_t end = rest.find(kSchemeEnd); end != std::string_view::npos) {
    rest.remove_prefix(end + kSchemeEnd.size());
  }

  HTTPProxySettings settings;
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = rest.substr(0, at);
    const size_t colon = credentials.find(':');
    settings.userName = PercentDecoded(credentials.substr(0, colon));
    if (colon != std::string_view::npos) settings.password = PercentDecoded(credentials.substr(colon + 1));
    rest.remove_prefix(at + 1);
  }
  const std::string_view address = rest.substr(0, rest.find('/'));
  settings.enabled = !address.empty();
  settings.host = address;
  return settings;
}

std::optional<PropertyList> CFPreferencesCopyValue(std::string_view key, std::string_view domain) {
  const Result<FSSpec> file = DomainFile(domain, kDontCreateFolder);
  std::optional<PropertyList> list = file ? ReadDomain(*file) : std::nullopt;
  PropertyList* value = list ? list->Find(key) : nullptr;
  if (!value) return std::nullopt;
  return std::move(*value);
}

bool CFPreferencesSetValue(std::string_view key, PropertyList value, std::string_view domain) {
  const Result<FSSpec> file = DomainFile(domain, kCreateFolder);
  std::optional<PropertyList> list = file ? ReadDomain(*file) : std::nullopt;
  if (!list) return false;
  list->Set(key, std::move(value));
  return ReplaceDataFork(*file, CFPropertyListCreateXMLData(*list)) == noErr;
}
