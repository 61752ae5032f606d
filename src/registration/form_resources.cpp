#include "registration/form_resources.h"

#include "archive/language.h"
#include "archive/requirements.h"
#include "common/resource_files.h"
#include "common/resource_records.h"
#include "registration/registration.h"
#include "shell/run_state.h"

namespace {

// An entry of 'AFrm'.
struct FormLayoutRec {
  static constexpr int kAnyLanguage = 0;

  BeI16 language;  // the language's number plus 1
  RegionMask regionMask;
  BeI16 formID;
};
static_assert(sizeof(FormLayoutRec) == 12);

// The language counts for more than the region.
ResID ChooseForm(std::span<const FormLayoutRec> layout) {
  for (const int language : {CurrentLanguage() + 1, FormLayoutRec::kAnyLanguage}) {
    for (const bool regional : {true, false}) {
      for (const FormLayoutRec& entry : layout) {
        if (entry.language == language && entry.regionMask.Any() == regional &&
            ValidRegionCode(entry.regionMask)) {
          return entry.formID;
        }
      }
    }
  }
  return 0;
}

ItemSpecRec ReadItemSpec(ByteReader& reader) {
  ItemSpecRec spec;
  spec.kind = FormItemKind(reader.U16());
  spec.flags = reader.Read<decltype(spec.flags)>();
  reader.Skip(1);
  spec.behavior = Behavior(reader.I16());
  spec.nextLayout = reader.I16();
  spec.label = reader.String();
  spec.variableName = reader.String();
  return spec;
}

}  // namespace

Result<ResID> GetFormLayout(ResID layoutID) {
  const CurResFileKeeper keeper;
  UseResFile(gAppResRefNum);
  if (const auto resource = MyGet1Resource("AFrm"_os, layoutID)) {
    return ChooseForm(ReadCountedRecords<FormLayoutRec>(*resource));
  }
  // Once a localised file has been asked too, a missing layout is only a layout without a form.
  if (GetAltResFile(gAppResRefNum) != kResFileNotOpened) return 0;
  return Failure(resNotFound);
}

std::optional<std::vector<ItemSpecRec>> ReadItemSpecData(ResID formID) {
  const auto resource = MyGet1Resource("RFrm"_os, formID);
  if (!resource) return std::nullopt;
  ByteReader reader(*resource);
  std::vector<ItemSpecRec> specs;
  for (int count = reader.I16(); count > 0 && reader.ok(); --count) specs.push_back(ReadItemSpec(reader));
  if (!reader.ok()) return std::nullopt;
  return specs;
}

std::optional<ItemStyle> GetDITextData(ByteSpan itemColorTable, int item) {
  constexpr size_t kEntrySize = 4;
  ByteReader reader(itemColorTable);
  ItemStyle found;
  reader.Seek(kEntrySize * (item - 1));
  found.given = reader.Read<decltype(found.given)>();
  reader.Seek(reader.U16());
  found.style = reader.Read<TextStyleRec>();
  if (found.given.Has(StyleFlag::kFontByName)) {
    reader.Seek(uint16_t(found.style.fontID));
    found.fontName = reader.String();
  }
  if (!reader.ok() || !found.given.Any()) return std::nullopt;
  return found;
}
