#include "archive/variables.h"

#include <algorithm>
#include <vector>

#include "common/results.h"
#include "platform/core/byte_stream.h"
#include "platform/core/text_utils.h"

std::optional<std::vector<InstallVarRec>> gInstallVarListP;

namespace {

constexpr size_t kLongestReferencedName = 31;

// Of a text that may grow: a few values that each hold two references to the next would take all memory.
constexpr size_t kMostGrowth = 4 << 20;

struct Reference {
  size_t offset;
  std::string_view name;

  size_t length() const { return name.size() + 2; }
};

std::optional<Reference> FindVar(std::string_view text, size_t from) {
  const size_t open = text.find('%', from);
  const size_t close = open == text.npos ? text.npos : text.find('%', open + 1);
  if (close == text.npos) return std::nullopt;
  return Reference{open, text.substr(open + 1, std::min(close - open - 1, kLongestReferencedName))};
}

// A value that stands in the text for its reference, and that the scan goes through again.
struct Insertion {
  uint32_t variable;    // the handle of the value
  size_t end;           // moves with the text in front of it
  size_t lengthBefore;  // of the whole text, before the value went in
};

// The values that the scan is inside, innermost last. A reference inside a value of its own variable is one
// that variables referring to one another bring round again.
class Insertions {
 public:
  // The innermost value of `variable` around `offset`. Offsets must not go back.
  const Insertion* Around(size_t offset, Handle variable) {
    std::erase_if(open_, [&](const Insertion& insertion) { return insertion.end <= offset; });
    const auto same = std::find_if(open_.rbegin(), open_.rend(), [&](const Insertion& insertion) {
      return insertion.variable == variable.reference();
    });
    return same == open_.rend() ? nullptr : &*same;
  }

  // The reference gave way to `size` bytes of a value.
  void Replace(const Reference& reference, size_t size) {
    const size_t end = reference.offset + reference.length();
    // A reference that began inside a value and ended behind it draws the new value into it.
    for (Insertion& outer : open_) outer.end = std::max(outer.end, end) - reference.length() + size;
  }
  void Open(Handle variable, size_t end, size_t lengthBefore) {
    open_.push_back({variable.reference(), end, lengthBefore});
  }

 private:
  std::vector<Insertion> open_;
};

enum class SelfReference { kExpand, kKeep };

bool RefersTo(std::string_view value, std::string_view name) {
  return value.find('%' + std::string(name) + '%') != value.npos;
}

// Whether replacing the reference would start its variable's value once more, and so on without end.
bool ClosesCycle(const Insertion* sameAround, size_t length, SelfReference selfReference) {
  if (!sameAround) return false;
  if (selfReference == SelfReference::kKeep) return true;
  // Where values grow, the maximum ends them. One that does not make the text longer would go round for ever.
  return length <= sameAround->lengthBefore;
}

// Works on the first `length` bytes and gives their new length. The buffer grows as needed but never shrinks:
// what lies behind a text that became shorter stays.
size_t ReplaceVars(std::string& buffer, size_t length, size_t maxLength, SelfReference selfReference) {
  size_t scan = 0;
  Insertions insertions;
  while (const std::optional<Reference> reference = FindVar({buffer.data(), length}, scan)) {
    const Handle variable = VarName2Value(reference->name);
    const std::string_view value = variable.text();
    const size_t end = reference->offset + reference->length();
    const size_t newLength = length - reference->length() + value.size();
    if (!variable || newLength > maxLength ||
        (selfReference == SelfReference::kKeep && RefersTo(value, reference->name)) ||
        ClosesCycle(insertions.Around(reference->offset, variable), length, selfReference)) {
      scan = end;
      continue;
    }
    // What "%%" gives, a percent sign unless it was set to more, must not open a reference.
    const bool isRescanned = !reference->name.empty();
    scan = reference->offset + (isRescanned ? 0 : value.size());
    if (newLength > buffer.size()) buffer.resize(newLength);
    std::memmove(&buffer[reference->offset + value.size()], &buffer[end], length - end);
    value.copy(&buffer[reference->offset], value.size());
    insertions.Replace(*reference, value.size());
    if (isRescanned) insertions.Open(variable, reference->offset + value.size(), length);
    length = newLength;
  }
  return length;
}

bool SearchesByTypeAndCreator(ActionKind kind) {
  using enum ActionKind;
  constexpr ActionKind kKinds[] = {kDelete, kMove,      kRename,   kFind,        kMakeAlias,
                                   kCopy,   kSubLaunch, kEditText, kDockOrLogin, kTestPermissions};
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

std::string Folded(std::string_view text) { return UpperString(StripDiacritics(Str255(text))); }

bool TestHolds(VariableTest test, std::string_view value, std::string_view text, bool asNumbers) {
  const int64_t order =
      asNumbers ? int64_t{StringToNum(value)} - StringToNum(text) : CompareString(value, text);
  const bool equal = asNumbers ? order == 0 : value == text;
  switch (test) {
    case VariableTest::kContains: return value.find(text) != value.npos;
    case VariableTest::kBeginsWith: return value.starts_with(text);
    case VariableTest::kEndsWith: return value.ends_with(text);
    case VariableTest::kEqual: return equal;
    case VariableTest::kGreater: return order > 0;
    case VariableTest::kGreaterOrEqual: return order >= 0;
    case VariableTest::kLess: return order < 0;
    case VariableTest::kLessOrEqual: return order <= 0;
    case VariableTest::kNotEqual: return !equal;
  }
  return false;
}

}  // namespace

// A list that promises more than it holds keeps the entries that it holds whole.
OSErr SetupInstallVarList(ByteSpan resource) {
  ByteReader reader(resource);
  const int count = reader.I16();
  std::vector<InstallVarRec> variables;
  for (int i = 0; i < count; ++i) {
    const std::string_view name = reader.String();
    const ByteSpan value = reader.Take(reader.U32());
    if (!reader.ok()) break;
    variables.push_back({name, NewHandle(value)});
  }
  variables.push_back({{}, NewHandle(AsBytes("%"))});
  gInstallVarListP = std::move(variables);
  return noErr;
}

Handle VarName2Value(std::string_view name) {
  if (!gInstallVarListP) return {};
  if (name.empty()) return gInstallVarListP->back().varValue;
  for (const InstallVarRec& variable : *gInstallVarListP) {
    if (variable.varName == name) return variable.varValue;
  }
  return {};
}

OSErr SetVarValue_ROUTINE(std::string_view name, std::string_view value) {
  const Handle variable = VarName2Value(name);
  if (!variable) return kSkipped;
  SetHandleContents(variable, AsBytes(value));
  return noErr;
}

size_t ReplaceVarsInPtr_ROUTINE(MutableByteSpan buffer, size_t length) {
  if (!gInstallVarListP || !FindVar(AsText(buffer.first(length)), 0)) return length;
  std::string text(AsText(buffer));
  length = ReplaceVars(text, length, buffer.size(), SelfReference::kExpand);
  std::copy(text.begin(), text.end(), buffer.begin());
  return length;
}

std::string ReplaceVarsInText(std::string_view text) {
  std::string result(text);
  result.resize(ReplaceVars(result, text.size(), text.size() + kMostGrowth, SelfReference::kKeep));
  return result;
}

void ReplaceVarsInHdl_ROUTINE(Handle text) {
  if (text) SetHandleContents(text, AsBytes(ReplaceVarsInText(text.text())));
}

void ReplaceVarsInTypeAndCreator(FileItemRec& action) {
  const bool hasVariables = gInstallVarListP && gInstallVarListP->size() > 1;
  if (!hasVariables) return;
  ReplaceVarsInPtr_ROUTINE(MutableBytesOf(action.fileType), sizeof(OSType));
  ReplaceVarsInPtr_ROUTINE(MutableBytesOf(action.fileCreator), sizeof(OSType));
}

void ReplaceVarsInAction_ROUTINE(FileItemRec& action) {
  if (SearchesByTypeAndCreator(action.actionKind())) ReplaceVarsInTypeAndCreator(action);
  for (const BeU32* field : action.TextFields()) ReplaceVarsInHdl_ROUTINE(Handle(*field));
}

OSErr HandleSetVarItem(FileItemRec& action) {
  if (OSErr err = SetVarValue_ROUTINE(action.name, action.displayName)) return err;
  action.flags.Set(ItemFlag::kSucceeded);
  return noErr;
}

OSErr HandleTestVarItem(FileItemRec& action) {
  const Handle variable = VarName2Value(action.name);
  if (!variable || !TestHolds(action.variableTest(), Folded(variable.text()), Folded(action.displayName),
                              action.HasActionFlag(ActionFlag::kCompareNumbers))) {
    return kSkipped;
  }
  action.flags.Set(ItemFlag::kSucceeded);
  return noErr;
}
