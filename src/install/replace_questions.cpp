#include "install/replace_questions.h"

#include "common/alerts.h"
#include "common/dialog_runner.h"
#include "common/dialog_utils.h"
#include "common/unicode_text.h"
#include "install/long_names.h"
#include "platform/ui/controls.h"
#include "screens/candidate_volumes.h"
#include "screens/destination.h"
#include "screens/progress.h"

namespace {

constexpr ResID kReplaceAlertDialog = 1025;
constexpr int kAlertTextItem = 5;

constexpr ResID kQuestionDialog = 1038;
enum QuestionItem { kNoButton = 1, kYesButton, kSpareButton, kQuestionText };

std::optional<Message> QuestionFor(ReplaceRule rule) {
  switch (rule) {
    using enum ReplaceRule;
    case kIfNewer: return msg::kAskReplaceNotOlder;
    case kIfNewerOrSame: return msg::kAskReplaceNewer;
    case kIfOlderOrSame: return msg::kAskReplaceOlder;
    case kIfOlder: return msg::kAskReplaceNotNewer;
    case kIfDifferent: return msg::kAskReplaceSame;
    case kOnlyExistingIfNewer: return msg::kAskInstallMissing;
    case kNever: return msg::kAskReplaceExisting;
    default: return std::nullopt;
  }
}

// The first button is the default, and changes least.
int Ask(DialogRef dialog, int textItem, Message question, const FileItemRec& item,
        std::initializer_list<int> buttons) {
  const VolumeRec* volume = FindCandidateVolume(gReply.vRefNum);
  const CFString text =
      MyCFParamText(MyCFStringCreateWithPascalString(GetMessage(question), TryFirst::kInstallerEncoding),
                    {MyCFStringCreateWithBytes(NameOnDisk(item)), volume ? volume->displayName : CFString()});
  SetDialogItemText(dialog, textItem, text);
  ResizeDialog(dialog);
  SetDialogDefaultItem(dialog, kStdOkItemIndex);
  const int answer = RunDialog(dialog, buttons, {.safeItem = kStdOkItemIndex});
  ForceProgressUpdate();
  return answer;
}

}  // namespace

bool ForceReplaceAsk(ReplaceRule rule, const FileItemRec& item) {
  const std::optional<Message> question = QuestionFor(rule);
  return question && ForceReplaceAsk2(*question, item);
}

bool ForceReplaceAsk2(Message question, const FileItemRec& item) {
  const PortKeeper port;
  DialogRef dialog = SetupDialog(kQuestionDialog);
  if (!dialog) return false;
  for (const int button : {kNoButton, kYesButton}) {
    SetControlTitle(GetDIControl(dialog, button),
                    GetMessage({question.list, int16_t(question.index + button)}));
  }
  HideDialogItem(dialog, kSpareButton);
  return Ask(dialog, kQuestionText, question, item, {kNoButton, kYesButton}) == kYesButton;
}

ReplaceAnswer MyReplaceAlert(const FileItemRec& item) {
  using enum ReplaceAnswer;
  const PortKeeper port;
  DialogRef dialog = SetupDialog(kReplaceAlertDialog);
  if (!dialog) return kKeep;
  return ReplaceAnswer(Ask(dialog, kAlertTextItem, msg::kAskReplaceExisting, item,
                           {int(kKeep), int(kStop), int(kReplace), int(kReplaceAll)}));
}
