#include "actions/jump_guard.h"

#include <algorithm>

#include "actions/action_entries.h"
#include "archive/catalog.h"
#include "common/alerts.h"
#include "platform/ui/dialogs.h"
#include "shell/settings.h"

namespace {

constexpr int kMostJumpsBack = 1000;  // more than anybody answers the same question

bool IsBranch(const FileItemRec& entry) {
  return (entry.IsAction(ActionKind::kGoTo) || entry.IsAction(ActionKind::kStop)) &&
         (entry.conditionID != 0 || entry.codeBeforeID.Any());
}

bool DependsOnTheMachine(const FileItemRec& entry) {
  return entry.IsAction() && (!IsSearchLessAction(entry) || entry.IsAction(ActionKind::kUnixScript) ||
                              entry.codeBeforeID.Any() || entry.codeAfterID.Any());
}

bool HasAsked(const FileItemRec& entry) {
  if (!entry.IsAction() || !ItemWasExecuted(entry)) return false;
  if (!IsSearchLessAction(entry)) return entry.HasActionFlag(ActionFlag::kInvolveUser);
  return entry.IsAction(ActionKind::kMessage) || entry.IsAction(ActionKind::kForm);
}

bool IsWaiting(std::span<const FileItemRec> loop) {
  // It waits for what it has asked the user to do, and there is no user.
  if (!CanUserAnswer() && std::ranges::any_of(loop, HasAsked)) return false;
  return std::ranges::any_of(loop, IsBranch) && std::ranges::any_of(loop, DependsOnTheMachine);
}

}  // namespace

bool JumpGuard::SomebodyCanStop() const {
  return stop_ == StopButton::kOffered && !gInstallType.IsUnattended() && CanUserAnswer();
}

OSErr JumpGuard::Check(int from, int to) {
  if (to > from || SomebodyCanStop()) return noErr;
  if (IsWaiting(std::span(gfFiles).first(from + 1).subspan(to))) return noErr;
  // A run that nobody can stop would go round for ever.
  if (++jumpsBack_ <= kMostJumpsBack) return noErr;
  GenericTellUser(msg::kArchiveUnreadable, paramErr);
  return paramErr;
}
