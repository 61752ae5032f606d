#include "actions/quit_question.h"

#include "common/dialog_runner.h"
#include "common/dialog_utils.h"

namespace {

constexpr ResID kQuitQuestionDialog = 1031;
constexpr int kContinueItem = int(QuitAnswer::kQuitThem);
constexpr int kTextItem = 3;
constexpr int kCancelItem = int(QuitAnswer::kCancel);
constexpr int kOverrideItem = int(QuitAnswer::kLeaveThemRunning);

// Nothing but these keys answers: Escape and Command-period do not cancel.
std::optional<int> ShutdownQAFilter(DialogRef dialog, EventRecord& event) {
  if (event.IsReturnOrEnter()) {
    HiliteButton(dialog, kContinueItem);
    return kContinueItem;
  }
  if (keyIsPressed(kVK_Control) && keyIsPressed(kVK_Option) && keyIsPressed(kVK_ANSI_Q)) return kOverrideItem;
  return std::nullopt;
}

}  // namespace

QuitAnswer AskToQuitApplications(Message question) {
  const PortKeeper port;
  DialogRef dialog = SetupDialog(kQuitQuestionDialog);
  SetDIText(dialog, kTextItem, GetMessage(question));
  ResizeDialog(dialog);
  SetDialogDefaultItem(dialog, kContinueItem);
  return QuitAnswer(RunDialog(dialog, {kContinueItem, kCancelItem, kOverrideItem},
                              {.safeItem = kCancelItem, .filter = ShutdownQAFilter}));
}
