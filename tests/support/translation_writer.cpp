/*
 * Builds the resources that hold one language's translated texts. Calls that add a text append a
 * record to the stream of its resource type and raise that type's count, then return the object
 * for chaining. Resources() turns the streams into resources and the counts into two more, so it
 * comes after the last addition.
 */
#include "support/translation_writer.h"

#include "archive/language.h"
#include "platform/core/pascal_string.h"

namespace {

constexpr size_t kNameField = 34;
constexpr size_t kPairedNameField = 33;

// Short texts are filled up with zero bytes and long ones cut, so whatever follows the field keeps
// its offset.
Bytes Field(std::string_view text, size_t width) {
  Bytes field = ByteWriter().String(text).bytes();
  field.resize(width);
  return field;
}

OSType TypeFor(ActionKind kind) {
  using enum ActionKind;
  static const std::map<ActionKind, OSType> kTypes = {
      {kDelete, "tDeL"_os},    {kMove, "tMoV"_os},        {kRename, "tReN"_os},
      {kFind, "tFTx"_os},      {kMakeAlias, "tAlI"_os},   {kMessage, "tMTx"_os},
      {kCopy, "tCpy"_os},      {kSubLaunch, "tSla"_os},   {kLaunchURL, "tURL"_os},
      {kEditText, "tEta"_os},  {kDockOrLogin, "tDoK"_os}, {kTestPermissions, "tPrm"_os},
      {kUnixScript, "tSct"_os}};
  // A kind that the table lacks makes at() throw, so a new kind needs a row here first.
  return kTypes.at(kind);
}

}  // namespace

ByteWriter& Translation::NewRecord(OSType type) {
  ++counts_[type];
  return data_[type];
}

Translation& Translation::FileName(uint16_t id, std::string_view name) {
  NewRecord("tFil"_os).Append(Field(name, kNameField)).U16(id).Zeros(6);
  return *this;
}

Translation& Translation::LongName(uint16_t id, std::string_view name) {
  NewRecord("tFfn"_os).Write(Str255(name)).U16(id);
  return *this;
}

Translation& Translation::Package(uint16_t id, std::string_view name, std::string_view description,
                                  std::string_view infoText) {
  ByteWriter& record = NewRecord("tPak"_os).Write(Str63(name)).Write(Str255(description));
  record.Append(Field(infoText, 10)).Zeros(6).U16(id).Zeros(522);
  return *this;
}

Translation& Translation::Disk(std::string_view name) {
  NewRecord("tDsk"_os).Append(Field(name, kNameField));
  return *this;
}

Translation& Translation::Action(ActionKind kind, uint16_t id, const ActionTranslation& texts) {
  using enum ActionKind;
  ByteWriter& record = NewRecord(TypeFor(kind)).U16(id);
  // Two names take 33 bytes apiece, a single one 34. Messages, URLs and scripts have no name
  // field, so their lengths follow the ID directly.
  if (kind == kRename || kind == kMakeAlias || kind == kCopy) {
    record.Append(Field(texts.name, kPairedNameField)).Append(Field(texts.secondName, kPairedNameField));
  } else if (kind != kMessage && kind != kLaunchURL && kind != kUnixScript) {
    record.Append(Field(texts.name, kNameField));
  }
  std::vector<std::string_view> following = {texts.text, texts.text1, texts.text2};
  // The comparison gives 0 or 1, the number of texts to keep: none for kSubLaunch and
  // kTestPermissions, one for the rest. Messages and edits keep all three, even empty ones.
  if (kind != kMessage && kind != kEditText) following.resize(kind != kSubLaunch && kind != kTestPermissions);
  // All lengths precede the first text: "Hello", "OK" and an empty second title give 5, 2, 0 and
  // then HelloOK.
  for (const std::string_view text : following) record.U16(text.size());
  for (const std::string_view text : following) record.Append(AsBytes(text));
  return *this;
}

Translation& Translation::DefaultLocationName(std::string_view name) {
  NewRecord("tDIL"_os).String(name);
  return *this;
}

Translation& Translation::LogName(std::string_view name) {
  NewRecord("tLgN"_os).String(name);
  return *this;
}

Translation& Translation::InstallFolderName(std::string_view name) {
  NewRecord("tMag"_os).U16(1).String(name);
  return *this;
}

// No length is stored, so a second call would lengthen the same text.
Translation& Translation::EasyText(std::string_view text) {
  NewRecord("TEXT"_os).Append(AsBytes(text));
  return *this;
}

Translation& Translation::UninstallText(std::string_view text) {
  NewRecord("rTxt"_os).Append(AsBytes(text));
  return *this;
}

Translation& Translation::LocalizedFileIn(std::string_view folder) {
  NewRecord("ILrs"_os).String(folder);
  return *this;
}

std::vector<Resource> Translation::Resources() const {
  // Two bytes per type, in the order listed and 0 for a type without records, then zeros up to
  // `size`. The eleven counts of tDat take 22 bytes, leaving 74 zeros.
  const auto countsOf = [&](std::initializer_list<OSType> types, size_t size) {
    ByteWriter counts;
    for (const OSType type : types) counts.U16(counts_.contains(type) ? counts_.at(type) : 0);
    return counts.Zeros(size - counts.size()).bytes();
  };
  const ResID id = kLanguageIDBase + language_;
  std::vector<Resource> resources = {
      {"tDat"_os, id,
       countsOf({"tFil"_os, "tPak"_os, "tDsk"_os, "tReN"_os, "tFTx"_os, "tMTx"_os, "tDeL"_os, "tMoV"_os,
                 "tAlI"_os, "tCpy"_os, "tFfn"_os},
                96)},
      {"tDtx"_os, id, countsOf({"tSla"_os, "tURL"_os, "tEta"_os, "tDoK"_os, "tPrm"_os, "tSct"_os}, 80)}};
  for (const auto& [type, data] : data_) resources.push_back({type, id, data.bytes()});
  return resources;
}
