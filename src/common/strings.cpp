#include "common/strings.h"

#include "platform/core/text_utils.h"

bool NameStartsWith(std::string_view prefix, std::string_view name) {
  return EqualString(prefix, name.substr(0, prefix.size()), TextMatch::kIgnoreCase);
}

bool NameEndsWith(std::string_view suffix, std::string_view name) {
  return suffix.size() <= name.size() &&
         EqualString(suffix, name.substr(name.size() - suffix.size()), TextMatch::kIgnoreCase);
}
