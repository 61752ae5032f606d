// The names of the texts in the string lists. Their wording is in resources/strings.
#pragma once

#include "platform/core/pascal_string.h"

struct Message {
  ResID list;
  int16_t index;  // from 1

  constexpr bool operator==(const Message&) const = default;
};

// The text in the installer's language; empty when its list does not have it.
Str255 GetMessage(Message message);
