#include "common/number_text.h"

#include <algorithm>

#include "common/messages.h"
#include "platform/core/text_utils.h"

Str255 gThousands = ",";

namespace {

constexpr uint64_t kKilobyte = 1024;
constexpr uint64_t kMegabyte = 1024 * kKilobyte;
constexpr uint64_t kGigabyte = 1024 * kMegabyte;

// `bytes` are rounded to the nearest K, and then down to hundredths of the unit.
std::string WithHundredths(uint64_t bytes, uint64_t unit) {
  // Over the whole size, so that a rest that rounds up to a full unit carries instead of reading ".100".
  const uint64_t hundredths = (bytes + kKilobyte / 2) / (unit / kKilobyte) * 100 / kKilobyte;
  std::string text = NumToString(hundredths / 100);
  if (const int fraction = hundredths % 100) text += (fraction < 10 ? ".0" : ".") + NumToString(fraction);
  return text;
}

}  // namespace

Str255 ConvertToK_MB_GB(uint64_t bytes) {
  if (bytes >= kGigabyte) return WithHundredths(bytes, kGigabyte).append(GetMessage(msg::kUnitGigabytes));
  if (bytes >= kMegabyte) return WithHundredths(bytes, kMegabyte).append(GetMessage(msg::kUnitMegabytes));
  return Size2String((bytes + kKilobyte / 2) / kKilobyte).str().append(GetMessage(msg::kUnitKilobytes));
}

Str255 Size2String(uint64_t number) {
  std::string text = std::to_string(number);
  const size_t digits = text.size();
  for (const size_t group : {3, 6}) {
    if (digits > group) text.insert(digits - group, gThousands);
  }
  return text;
}

Str255 ByteToHexStr(uint8_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string{kDigits[value / 16], kDigits[value % 16]};
}

uint8_t StringToBCD(std::string_view decimal) {
  const int32_t number = std::clamp(StringToNum(decimal), 0, 99);
  return number / 10 << 4 | number % 10;
}
