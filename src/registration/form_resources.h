// The resources that turn a dialog into a form: 'RFrm' says what each item is for, and 'ictb' how its text
// looks. Both have the dialog's ID.
#pragma once

#include <optional>

#include "platform/core/byte_stream.h"
#include "platform/core/pascal_string.h"

enum class FormItemKind : uint16_t {
  kButton = 1,
  kStaticText = 2,
  kEditText = 3,
  kCheckBox = 4,
  kRadioButton = 7,
  kGroupBox = 8,
};

enum class FormItemFlag {
  kRequired = 1,
  kDefaultButton = 2,
  kChecked = 5,
  kHidden = 6,  // an edit text, whose value still counts
  kFramed = 6,  // a group box
};

// What pressing a button does.
enum class Behavior : int16_t {
  kNone = 0,
  kRegister = 1,  // lets the user choose one of the three deliveries
  kAccept = 2,
  kCancel = 3,
  kPrintWithCard = 4,
  kPrintAsText = 5,
  kSendByWeb = 6,
  kNextLayout = 8,
};

constexpr bool NeedsDestination(Behavior behavior) {
  return behavior == Behavior::kRegister || behavior == Behavior::kPrintWithCard ||
         behavior == Behavior::kSendByWeb;
}

struct ItemSpecRec {
  bool Is(FormItemKind wanted, FormItemFlag flag) const { return kind == wanted && flags.Has(flag); }

  FormItemKind kind = {};
  BitField<1, FormItemFlag> flags;
  Behavior behavior = Behavior::kNone;
  ResID nextLayout = 0;
  Str31 label;
  Str31 variableName;  // empty: none
};

// One for each dialog item, in order. Nothing when the resource is missing or cut short.
std::optional<std::vector<ItemSpecRec>> ReadItemSpecData(ResID formID);

struct TextStyleRec {
  BeI16 fontID;
  uint8_t face = 0;
  uint8_t filler = 0;
  BeI16 size;
  BeU16 foreColor[3];
  BeU16 backColor[3];
  BeI16 mode;
};
static_assert(sizeof(TextStyleRec) == 20);

enum class StyleFlag {
  kFontByName = 0,
  kMode = 1,  // an edit field's only
  kBackColor = 2,
  kForeColor = 12,
  kSize = 13,
  kFace = 14,
  kFont = 15,
};

struct ItemStyle {
  BitField<2, StyleFlag> given;  // which parts of `style` count
  TextStyleRec style;
  std::string fontName;
};

// The style of item `item`, from 1. Nothing when it has none, or when its entry points outside the table.
std::optional<ItemStyle> GetDITextData(ByteSpan itemColorTable, int item);
