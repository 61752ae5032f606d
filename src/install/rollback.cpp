#include "install/rollback.h"

#include <algorithm>

#include "platform/files/catalog.h"

namespace {

struct Step {
  OSErr Undo() const { return putBack ? putBack() : DiscardItem(place); }

  FSSpec place;
  std::function<OSErr()> putBack;  // null: the run has created the item there
  bool outlastsFailure = false;    // only a run that is called off before it begins takes it back
};

std::vector<std::optional<Step>> gJournal;  // nothing: it has been undone or forgotten

}  // namespace

void RecordUndoStep(const FSSpec& place, std::function<OSErr()> putBack) {
  gJournal.emplace_back(Step{place, std::move(putBack)});
}

void RecordCreatedItem(const FSSpec& item) { gJournal.emplace_back(Step{item}); }

// An earlier item of that name was moved aside, and is still the run's own when it has come back.
void ForgetCreatedItem(const FSSpec& item) {
  const auto last = std::find_if(gJournal.rbegin(), gJournal.rend(), [&](const std::optional<Step>& step) {
    return step && !step->putBack && step->place == item;
  });
  if (last != gJournal.rend()) last->reset();
}

size_t JournalEnd() { return gJournal.size(); }

bool HasChangedSince(size_t journalEnd, const FSSpec& place) {
  return std::ranges::any_of(std::span(gJournal).subspan(journalEnd),
                             [&](const std::optional<Step>& step) { return step && step->place == place; });
}

bool HasChangedVolume(VRefNum volume) {
  return std::ranges::any_of(
      gJournal, [&](const std::optional<Step>& step) { return step && step->place.vRefNum == volume; });
}

OSErr UndoSteps(JournalRange range) {
  for (size_t index = range.end; index > range.begin; --index) {
    std::optional<Step>& step = gJournal[index - 1];
    if (OSErr err = step ? step->Undo() : noErr) return err;
    step.reset();
  }
  return noErr;
}

void LeaveAfterFailure(size_t journalEnd) {
  const std::span steps = std::span(gJournal).subspan(journalEnd);
  if (std::ranges::any_of(steps, [](const std::optional<Step>& step) { return step && step->putBack; })) {
    return;
  }
  for (std::optional<Step>& step : steps) {
    if (step) step->outlastsFailure = true;
  }
}

void DeleteInstalledFiles(TakeBack extent) {
  for (; !gJournal.empty(); gJournal.pop_back()) {
    const std::optional<Step>& step = gJournal.back();
    if (step && (extent == TakeBack::kEverything || !step->outlastsFailure)) step->Undo();
  }
}

void CommitRun() { gJournal.clear(); }

OSErr DiscardItem(const FSSpec& item) {
  OSErr err = HDelete(item);
  if (err == fLckdErr && HRstFLock(item) == noErr) err = HDelete(item);
  return err == fnfErr ? noErr : err;
}
