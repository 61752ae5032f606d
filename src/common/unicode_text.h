// From the installer's stored texts, whose encoding nothing records, to Unicode; and the Unicode names of
// items.
#pragma once

#include "platform/core/text_encoding.h"
#include "platform/files/fsspec.h"

extern TextEncoding gEncoding;  // of the installer's own texts

// The encoding of texts in the language with that number.
TextEncoding EncodingOfLanguage(int language);

// The first encoding to try. After it come `gEncoding`, the system's and Mac Roman.
enum class TryFirst { kInstallerEncoding, kUTF8 };

// Cannot fail, since every byte means something in Mac Roman, which is also the system's encoding.
CFString MyCFStringCreateWithPascalString(std::string_view text, TryFirst first);
inline CFString MyCFStringCreateWithBytes(std::string_view bytes) {
  return MyCFStringCreateWithPascalString(bytes, TryFirst::kUTF8);
}

void MyCFStringAppendPascalString(CFString& target, std::string_view text, TryFirst first);
void MyCFStringInsertPascalString(CFString& target, size_t index, std::string_view text, TryFirst first);

// As many whole characters as fit.
std::string ToUTF8Within(CFStringView text, size_t maxBytes);
Str255 ToUTF8Str255(CFStringView text);

// Nothing when the item does not exist.
std::optional<CFString> CFStringCreateNameFromFSSpec(const FSSpec& item);
