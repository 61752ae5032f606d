// The references by which the engine names windows, controls, menus and lists, and the texts they show.
// Every call of this folder that is given a null reference does nothing, and returns an empty value.
#pragma once

#include <concepts>

#include "platform/core/geometry.h"
#include "platform/core/pascal_string.h"
#include "platform/core/text_encoding.h"

namespace host {
class Control;
class List;
class Port;
struct Menu;
struct Window;
}  // namespace host

using WindowRef = host::Window*;
using DialogRef = WindowRef;  // every window is a dialog
using GrafPtr = host::Port*;
using ControlRef = host::Control*;
using MenuRef = host::Menu*;
using ListHandle = host::List*;

// What the calls that show a text take: Unicode, or bytes. Bytes are read as UTF-8 when they are valid as
// that, else in the application's encoding, else as Mac Roman. A carriage return or a line feed ends a line.
class DisplayText {
 public:
  DisplayText() = default;
  template <std::convertible_to<CFStringView> Text>
  DisplayText(const Text& text) : text_(CFStringView(text)) {}
  template <std::convertible_to<std::string_view> Text>
  DisplayText(const Text& bytes) : text_(Decode(bytes)) {}

  const CFString& unicode() const { return text_; }

 private:
  static CFString Decode(std::string_view bytes);

  CFString text_;
};

// Mac Roman until it is set.
void SetApplicationTextEncoding(TextEncoding encoding);
TextEncoding GetApplicationTextEncoding();

struct RGBColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;

  constexpr bool operator==(const RGBColor&) const = default;
};

constexpr RGBColor Gray(uint16_t level) { return {level, level, level}; }
constexpr RGBColor kBlackColor = Gray(0);
constexpr RGBColor kWhiteColor = Gray(0xFFFF);
constexpr RGBColor kRedColor = {0xDD6B, 0x08C2, 0x06A2};
constexpr RGBColor kThemeInactiveTextColor = Gray(0x8888);
constexpr RGBColor kThemeDialogBackgroundColor = Gray(0xF0F0);

using FontID = int16_t;
constexpr FontID systemFont = 0;
constexpr FontID applFont = 1;
constexpr FontID kFontIDMonaco = 4;
constexpr FontID kFontIDTimes = 20;
constexpr FontID kFontIDHelvetica = 21;
constexpr FontID kFontIDCourier = 22;

using FontFace = uint8_t;
constexpr FontFace kFacePlain = 0;
constexpr FontFace kFaceBold = 1;
constexpr FontFace kFaceItalic = 2;
constexpr FontFace kFaceUnderline = 4;

constexpr int kSystemFontSize = 12;
constexpr int kSmallSystemFontSize = 11;

struct TextStyle {
  FontID font = systemFont;
  int size = kSystemFontSize;  // in pixels; 0 is the system font's
  FontFace face = kFacePlain;

  constexpr bool operator==(const TextStyle&) const = default;
};
