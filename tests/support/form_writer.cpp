/*
 * Describes a dialog form through chained calls and turns it into resources. Each call that adds
 * an item puts it at the end of one list; the calls for flags, labels, variables and styles change
 * the last item, so an item must exist before them. `AddTo` then walks the list once and writes
 * the window, items, specs and styles as four resources under the form's ID, matched by item
 * order.
 */
#include "support/form_writer.h"

#include <algorithm>

#include "common/messages.h"

Form& Form::Add(Box box, DialogItemKind kind, std::string_view text, const ItemSpecRec& spec) {
  // The rectangle runs top, left, bottom, right: a box at left 20 and top 10, 80 wide and 20 high,
  // becomes 10, 20, 30, 100.
  const Rect bounds = Rect{0, 0, box.height, box.width}.Offset(box.left, box.top);
  items_.push_back({bounds, kind, std::string(text), spec});
  return *this;
}

Form& Form::Button(Box box, std::string_view title, Behavior behavior, ResID nextLayout) {
  return Add(box, DialogItemKind::kButton, title,
             {.kind = FormItemKind::kButton, .behavior = behavior, .nextLayout = nextLayout, .label = title});
}

Form& Form::Text(Box box, std::string_view text) {
  return Add(box, DialogItemKind::kStaticText, text, {.kind = FormItemKind::kStaticText});
}

Form& Form::Field(Box box, std::string_view label, std::string_view text) {
  return Add(box, DialogItemKind::kEditText, text, {.kind = FormItemKind::kEditText, .label = label});
}

Form& Form::CheckBox(Box box, std::string_view title) {
  return Add(box, DialogItemKind::kCheckBox, title, {.kind = FormItemKind::kCheckBox, .label = title});
}

Form& Form::Radio(Box box, std::string_view title) {
  return Add(box, DialogItemKind::kRadioButton, title, {.kind = FormItemKind::kRadioButton, .label = title});
}

Form& Form::Group(Box box, std::string_view label) {
  return Add(box, DialogItemKind::kUser, {}, {.kind = FormItemKind::kGroupBox, .label = label});
}

Form& Form::Set(FormItemFlag flag) {
  items_.back().spec.flags.Set(flag);
  return *this;
}

// Replaces only the label in the spec; the text of the dialog item stays.
Form& Form::Label(std::string_view label) {
  items_.back().spec.label = label;
  return *this;
}

Form& Form::Variable(std::string_view name) {
  items_.back().spec.variableName = name;
  return *this;
}

// Marks the part as given and hands back the record to fill, so a value is not set without its
// flag.
TextStyleRec& Form::Style(StyleFlag part) {
  items_.back().style.given.Set(part);
  return items_.back().style.style;
}

Form& Form::Size(int size) {
  Style(StyleFlag::kSize).size = size;
  return *this;
}

Form& Form::Face(FontFace face) {
  Style(StyleFlag::kFace).face = face;
  return *this;
}

Form& Form::Color(RGBColor color) {
  std::ranges::copy(std::array{color.red, color.green, color.blue}, Style(StyleFlag::kForeColor).foreColor);
  return *this;
}

Form& Form::Mode(int16_t transferMode) {
  Style(StyleFlag::kMode).mode = transferMode;
  return *this;
}

Form& Form::Font(std::string_view family) {
  // The font number stays open here, because `AddTo` puts the position of the name in its place.
  Style(StyleFlag::kFont);
  items_.back().style.given.Set(StyleFlag::kFontByName);
  items_.back().style.fontName = family;
  return *this;
}

void Form::AddTo(ResourceMap& resources, ResID formID) const {
  constexpr uint16_t kMovableModal = 5;
  constexpr uint8_t kDisabled = 128;
  constexpr size_t kStyleEntrySize = 4;

  ByteWriter window, list, specs, styleEntries, styles, fontNames;
  const size_t styled =
      std::ranges::count_if(items_, [](const Item& item) { return item.style.given.Any(); });
  // The names lie behind all style records, so their start must be known before the first record
  // is written. Three items, two of them styled, put it at 12 bytes plus two records.
  const size_t namesStart = kStyleEntrySize * items_.size() + sizeof(TextStyleRec) * styled;
  window.Write(BeRect(bounds_)).U16(kMovableModal).Zeros(8).U16(formID).String(title_);
  // This list stores its count less one, so three items give 2, while the specs below store 3.
  list.U16(items_.size() - 1);
  specs.U16(items_.size());
  for (const auto& [bounds, kind, text, spec, style] : items_) {
    const bool passive = kind == DialogItemKind::kUser || kind == DialogItemKind::kStaticText;
    list.U32(0)
        .Write(BeRect(bounds))
        .U8(uint8_t(kind) | (passive ? kDisabled : 0))
        .String(text)
        .AlignToWord();
    specs.U16(uint16_t(spec.kind)).Write(spec.flags).U8(0).U16(uint16_t(spec.behavior)).U16(spec.nextLayout);
    specs.String(spec.label).String(spec.variableName);
    // Unstyled items get an entry too, which keeps entries and items in step, but no record. If
    // only the second of three is unstyled, the offsets are 12 for the first and 12 plus one
    // record for both others.
    styleEntries.Write(style.given).U16(kStyleEntrySize * items_.size() + styles.size());
    if (!style.given.Any()) continue;
    TextStyleRec record = style.style;
    if (style.given.Has(StyleFlag::kFontByName)) {
      record.fontID = static_cast<int16_t>(namesStart + fontNames.size());
      fontNames.String(style.fontName);
    }
    styles.Write(record);
  }
  resources.Add({"DLOG"_os, formID, window.bytes()});
  resources.Add({"DITL"_os, formID, list.bytes()});
  resources.Add({"RFrm"_os, formID, specs.bytes()});
  // The parts must be joined in this order, as the offsets above count on it.
  resources.Add({"ictb"_os, formID, styleEntries.Append(styles.bytes()).Append(fontNames.bytes()).bytes()});
}

void AddFormLayout(ResourceMap& resources, ResID layoutID, const std::vector<LayoutEntry>& entries) {
  ByteWriter layout;
  layout.U16(entries.size());
  for (const auto& [formID, language, regions] : entries) {
    // The language is stored one higher, which leaves 0 to mean that none is given: language 0
    // becomes 1.
    layout.U16(language ? *language + 1 : 0).Write(regions).U16(formID);
  }
  resources.Add({"AFrm"_os, layoutID, layout.bytes()});
}

void AddDestinations(ResourceMap& resources, const std::vector<RegDestRec>& destinations) {
  ByteWriter list;
  list.U16(destinations.size());
  for (const RegDestRec& destination : destinations) list.Write(destination);
  resources.Add({"RDst"_os, kDestinationsID, list.bytes()});
}

void AddRegistrationServer(ResourceMap& resources, std::string_view server) {
  // Writes a complete string list with the server as its single entry.
  resources.Add({"STR#"_os, msg::kRegistrationServer.list, ByteWriter().U16(1).String(server).bytes()});
}
