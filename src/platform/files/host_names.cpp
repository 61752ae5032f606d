// A shortened name is the start of the long one, "#", eight hexadecimal digits, and the extension. The digits
// are a hash of the long name, so every process shortens a name alike, in whatever folder it lies.
#include "platform/files/host_names.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "platform/core/text_encoding.h"
#include "platform/files/names.h"

namespace host {
namespace {

constexpr size_t kHashDigits = 8;
// The dot counts too, so ".document", with nine bytes, is not kept as an extension.
constexpr size_t kLongestExtension = 8;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Entries are not taken out, and growth does not move them, so a pointer or reference to one stays
// good.
std::unordered_map<std::string, std::string> gLongNames;  // by shortened name

std::string Replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// True for "Report#0012ABCD.txt". Digits in lower case do not count, since `Shortened` writes
// capitals.
bool LooksShortened(std::string_view name) {
  const size_t mark = name.rfind('#');
  if (mark == std::string_view::npos) return false;
  std::string_view digits = name.substr(mark + 1);
  digits = digits.substr(0, digits.find('.'));
  return digits.size() == kHashDigits && digits.find_first_not_of(kHexDigits) == std::string_view::npos;
}

uint32_t HashOf(std::string_view text) {  // FNV-1a
  uint32_t hash = 2166136261;
  for (const uint8_t byte : text) hash = (hash ^ byte) * 16777619;
  return hash;
}

std::string Shortened(std::string_view roman, uint32_t hash) {
  const size_t dot = roman.rfind('.');
  std::string_view extension = dot == std::string_view::npos || dot == 0 ? "" : roman.substr(dot);
  // A "#" in the extension would be the last in the name, and `LooksShortened` would then look for
  // the digits in the wrong place.
  if (extension.size() > kLongestExtension || extension.find('#') != std::string_view::npos) extension = {};
  roman.remove_suffix(extension.size());

  // With ".txt", 31 - 1 - 8 - 4 leaves 18 bytes for the start of the name.
  std::string name(roman.substr(0, Str31::capacity() - 1 - kHashDigits - extension.size()));
  name += '#';
  // The highest digit comes first, so 0x1A is written as "0000001A".
  for (size_t digit = kHashDigits; digit-- > 0;) name += kHexDigits[hash >> 4 * digit & 0xF];
  return name.append(extension);
}

const std::string* LongNameOf(std::string_view shortName) {
  if (!LooksShortened(shortName)) return nullptr;
  const auto found = gLongNames.find(std::string(shortName));
  return found != gLongNames.end() ? &found->second : nullptr;
}

}  // namespace

Str31 ShortName(std::string_view hostName) {
  // ASCII is the same in both encodings, so such a name needs no conversion. One with "#" goes the
  // longer way, where its form is checked.
  const auto isPlain = [](uint8_t byte) { return byte < 0x80 && byte != ':' && byte != '#'; };
  if (hostName.size() <= Str31::capacity() && std::all_of(hostName.begin(), hostName.end(), isPlain)) {
    return hostName;
  }
  std::string roman = UTF8ToMacRoman(hostName);
  // A character that Mac Roman lacks does not survive the way there and back. The comparison must
  // come before the swap below, because `hostName` still has its ":".
  const bool fits = roman.size() <= Str31::capacity() && MacRomanToUTF8(roman) == hostName;
  roman = Replaced(std::move(roman), ':', '/');
  // A name that only looks shortened is shortened too, or two items could appear under one name.
  if (fits && !LooksShortened(roman)) return roman;
  // When another long name already holds the shortened one, the next number is tried: "#0000001B"
  // after "#0000001A". The same long name finds its own entry again.
  for (uint32_t hash = HashOf(hostName);; ++hash) {
    const auto [entry, isNew] = gLongNames.try_emplace(Shortened(roman, hash), hostName);
    if (isNew || entry->second == hostName) return entry->first;
  }
}

bool IsUnknownShortName(std::string_view name) { return LooksShortened(name) && !LongNameOf(name); }

Result<std::string> HostName(std::string_view shortName) {
  if (!IsValidItemName(shortName)) return Failure(bdNamErr);
  // A name that only looks shortened, and is not in the table, is taken literally.
  if (const std::string* longName = LongNameOf(shortName)) return *longName;
  return Replaced(MacRomanToUTF8(shortName), '/', ':');
}

Result<std::string> HostName(CFStringView unicodeName) {
  std::string name = ToUTF8(unicodeName);
  // The check precedes the swap, so "Notes 1/2" passes and becomes "Notes 1:2". NAME_MAX counts
  // bytes of UTF-8.
  if (!IsValidItemName(name) || name.size() > NAME_MAX) return Failure(bdNamErr);
  return Replaced(std::move(name), '/', ':');
}

CFString UnicodeName(std::string_view hostName) {
  return FromUTF8(Replaced(std::string(hostName), ':', '/'));
}

std::string WholeName(std::string_view shortName) {
  const std::string* longName = LongNameOf(shortName);
  return longName ? Replaced(UTF8ToMacRoman(*longName), ':', '/') : std::string(shortName);
}

}  // namespace host

bool IsValidItemName(std::string_view name) {
  // "/" is allowed, as it becomes ":" on the host. A zero byte would cut a host path short.
  return !name.empty() && name != "." && name != ".." && !name.starts_with(host::kAppleDoublePrefix) &&
         name.find(':') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
