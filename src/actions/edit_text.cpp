#include "actions/edit_text.h"

#include "actions/action_entries.h"
#include "archive/variables.h"
#include "common/file_layer.h"
#include "common/unicode_text.h"
#include "platform/core/property_list.h"
#include "platform/core/text_encoding.h"

namespace {

struct Edit {
  EditMode mode;
  Str255 sought;    // a text in the file, or a key
  Str255 inserted;  // a text, or the key's value
  Str255 variable;
};

OSErr CheckTexts(const Edit& edit) {
  const auto need = [](const auto&... texts) { return (texts.empty() || ...) ? paramErr : noErr; };
  switch (edit.mode) {
    using enum EditMode;
    case kPrepend:
    case kAppend: return need(edit.inserted);
    case kDelete:
    case kRemoveKey: return need(edit.sought);
    case kAddKey:
    case kSetKey:
    case kInsertBefore:
    case kInsertAfter:
    case kReplace: return need(edit.sought, edit.inserted);
    case kReadText: return need(edit.variable);
    case kReadKey: return need(edit.sought, edit.variable);
  }
  return kUnknownMode;
}

// Writing to a symbolic link would point it somewhere else.
Result<RefNum> OpenForEditing(const FSSpec& file) {
  const Result<CatInfo> info = GetCatalogNameInfo(file);
  if (!info) return info.failure();
  if (info->IsSymbolicLink()) return Failure(paramErr);
  return FSpOpenDF(file, fsRdWrPerm);
}

// A rewritten file is a new one in the old one's place, which the old one's lock and mode would not prevent.
Result<Bytes> ReadForRewriting(const FSSpec& file) {
  const Result<RefNum> fork = OpenForEditing(file);
  if (!fork) return fork.failure();
  CloseFile(*fork);
  return ReadWholeFork(file);
}

void CutBack(const FSSpec& file, uint64_t length) {
  if (const Result<RefNum> fork = FSpOpenDF(file, fsWrPerm)) SetEOF(ScopedFork(*fork), length);
}

OSErr AppendText(const FSSpec& file, std::string_view text) {
  const Result<RefNum> opened = OpenForEditing(file);
  if (!opened) return opened.error();
  ScopedFork fork(*opened);
  const Result<uint64_t> end = GetEOF(fork);
  if (!end) return end.error();
  OSErr err = WriteData(fork, *end, AsBytes(text));
  if (err == noErr) err = fork.Close();
  if (err != noErr) CutBack(file, *end);
  return err;
}

OSErr ReadTextIntoVariable(const FSSpec& file, std::string_view variable) {
  const Result<RefNum> opened = OpenForEditing(file);
  if (!opened) return opened.error();
  const ScopedFork fork(*opened);
  const Result<uint64_t> end = GetEOF(fork);
  if (!end) return end.error();
  Bytes start(std::min<uint64_t>(*end, Str255::capacity()));
  const ReadResult read = ReadData(fork, 0, start);
  SetVarValue_ROUTINE(variable, AsText(start).substr(0, read.count));
  return read.error;
}

OSErr RewriteText(const FSSpec& file, const Edit& edit) {
  const Result<Bytes> contents = ReadForRewriting(file);
  if (!contents) return contents.error();
  std::string text(AsText(*contents));

  const size_t at = edit.mode == EditMode::kPrepend ? 0 : text.find(edit.sought.view());
  if (at == std::string::npos) return kTextNotFound;
  switch (edit.mode) {
    case EditMode::kDelete: text.erase(at, edit.sought.size()); break;
    case EditMode::kReplace: text.replace(at, edit.sought.size(), edit.inserted.view()); break;
    case EditMode::kInsertAfter: text.insert(at + edit.sought.size(), edit.inserted.view()); break;
    default: text.insert(at, edit.inserted.view()); break;
  }
  return ReplaceDataFork(file, AsBytes(text));
}

// A list that cannot be read, or written back, is reported: taking it for a success would let the install go
// on as if the setting had been made.
Result<PropertyList> ParseDictionary(const Result<Bytes>& contents) {
  if (!contents) return contents.failure();
  std::optional<PropertyList> list = CFPropertyListCreateFromXMLData(*contents);
  if (!list || !list->As<PropertyList::Dictionary>()) return Failure(kNotAPropertyList);
  return std::move(*list);
}

std::string AsUTF8(std::string_view text) { return ToUTF8(MyCFStringCreateWithBytes(text)); }

OSErr RewritePropertyList(const FSSpec& file, const Edit& edit) {
  Result<PropertyList> list = ParseDictionary(ReadForRewriting(file));
  if (!list) return list.error();

  const std::string key = AsUTF8(edit.sought);
  const bool present = list->Find(key) != nullptr;
  if (present == (edit.mode == EditMode::kAddKey)) return present ? kKeyExists : kKeyNotFound;
  if (edit.mode == EditMode::kRemoveKey) {
    list->Remove(key);
  } else {
    list->Set(key, AsUTF8(edit.inserted));
  }
  return ReplaceDataFork(file, CFPropertyListCreateXMLData(*list));
}

OSErr ReadKeyIntoVariable(const FSSpec& file, const Edit& edit) {
  const Result<PropertyList> list = ParseDictionary(ReadWholeFork(file));
  if (!list) return list.error();
  const PropertyList* value = list->Find(AsUTF8(edit.sought));
  if (!value) return kKeyNotFound;

  const auto* text = value->As<std::string>();
  if (!text || text->size() > Str255::capacity() ||
      !CFStringGetBytes(FromUTF8(*text), kCFStringEncodingASCII)) {
    return kValueNotText;
  }
  SetVarValue_ROUTINE(edit.variable, *text);
  return noErr;
}

}  // namespace

OSErr EditTextFileItem(const FSSpec& file, const FileItemRec& entry) {
  const Edit edit = {.mode = EditMode(entry.editMode()),
                     .sought = Handle2String(entry.editText1()),
                     .inserted = Handle2String(entry.editText2()),
                     .variable = entry.displayName};
  if (OSErr err = CheckTexts(edit)) return err;

  switch (edit.mode) {
    using enum EditMode;
    case kAppend: return AppendText(file, edit.inserted);
    case kReadText: return ReadTextIntoVariable(file, edit.variable);
    case kReadKey: return ReadKeyIntoVariable(file, edit);
    case kAddKey:
    case kRemoveKey:
    case kSetKey: return RewritePropertyList(file, edit);
    default: return RewriteText(file, edit);
  }
}
