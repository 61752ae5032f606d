// The questions that the replace rules put to the user. With no display the item on disk stays.
#pragma once

#include "archive/file_item.h"
#include "common/messages.h"

// Whether the entry is to be installed although its rule says no. False for a rule without a question.
bool ForceReplaceAsk(ReplaceRule rule, const FileItemRec& item);
// `question` is followed in its list by the titles of the buttons for no and yes.
bool ForceReplaceAsk2(Message question, const FileItemRec& item);

enum class ReplaceAnswer { kKeep = 1, kStop, kReplace, kReplaceAll };
ReplaceAnswer MyReplaceAlert(const FileItemRec& item);
