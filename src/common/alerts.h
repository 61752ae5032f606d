// Messages and questions: a sheet on the front window when there is one, else a modal dialog. Each returns
// when the user has answered, and the main loop may run meanwhile.
#pragma once

#include "common/messages.h"
#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"

// Both put the `ParamText` parameters into the message, and clear them.
// An unattended installer writes the message to standard error instead, records the error and ends its loop.
void GenericTellUser(Message message, OSErr error = noErr);

enum class Answer { kOK = 1, kCancel = 2 };
enum class KeyFilter { kNone, kOKCancel };
Answer GenericAskUser(Message message, KeyFilter filter = KeyFilter::kOKCancel);

// Whether the user wants the running install stopped.
bool VerifyAbort();

// A `ModalFilter`: Return and Enter choose item 1; Escape and Command-period item 2, if it is in the window.
std::optional<int> OCFilter(DialogRef dialog, EventRecord& event);

// The index of the error's description in its string list, or 0.
int GetErrorIndex(OSErr error);
// That description; empty when there is none.
Str255 GetErrorDescription(OSErr error);

// These replace ^0 to ^3 in `text`: `MyParamText(text, {name, size})`.
// An empty parameter is absent, and its mark stays. Unless all are, the result is UTF-8.
Str255 MyParamText(std::string_view text, const TextParameters& parameters);
// One parameter after the other, so a later one is also put into the text of an earlier one.
using CFTextParameters = std::array<std::optional<CFString>, 4>;
CFTextParameters ToUnicodeParameters(const TextParameters& parameters);  // an empty one is absent
CFString MyCFParamText(CFString text, const CFTextParameters& parameters);
