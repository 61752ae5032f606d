// Installer variables. "%NAME%" in a text stands for the value of NAME, and "%%" for a percent sign.
// Without a variable list every routine here leaves its text as it is, so callers need no guard.
#pragma once

#include "archive/file_item.h"

struct InstallVarRec {
  Str32 varName;
  Handle varValue;
};

// Nothing when the installer has no 'Vars' resource. The last record, without a name, is what "%%" finds.
extern std::optional<std::vector<InstallVarRec>> gInstallVarListP;

OSErr SetupInstallVarList(ByteSpan resource);

// Nil when there is no such variable. The list keeps the handle.
Handle VarName2Value(std::string_view name);
inline Handle GetVariable(std::string_view name) { return VarName2Value(name); }

// `kSkipped` when there is no such variable. The empty name sets what "%%" stands for.
OSErr SetVarValue_ROUTINE(std::string_view name, std::string_view value);

// Replaces references in the first `length` bytes and returns the new length. A reference whose value would
// not fit the buffer stays. A value is scanned again where it went in, so one that refers to itself, alone or
// through others, is expanded again for as long as that makes the text longer.
size_t ReplaceVarsInPtr_ROUTINE(MutableByteSpan buffer, size_t length);

template <size_t N>
void ReplaceVarsInStr_ROUTINE(PascalString<N>& text, size_t maxLength = N) {
  std::array<uint8_t, N> buffer;
  const size_t length = text.view().copy(reinterpret_cast<char*>(buffer.data()), N);
  const size_t room = std::max(length, std::min(maxLength, N));
  text =
      AsText(ByteSpan(buffer).first(ReplaceVarsInPtr_ROUTINE(MutableByteSpan(buffer).first(room), length)));
}

// For a text that may grow. A variable whose value holds its own reference stays a reference, and so does one
// inside a value that it has brought in itself, through others.
std::string ReplaceVarsInText(std::string_view text);
void ReplaceVarsInHdl_ROUTINE(Handle text);

// The type and creator criteria and the texts, but not the names. The texts change in their handles, so pass
// an entry that has copies of the catalog's.
void ReplaceVarsInAction_ROUTINE(FileItemRec& action);
void ReplaceVarsInTypeAndCreator(FileItemRec& action);

// Each marks the action as succeeded, or returns `kSkipped`.
OSErr HandleSetVarItem(FileItemRec& action);
OSErr HandleTestVarItem(FileItemRec& action);
