#include "install/rollback.h"

#include "platform/files/catalog.h"

namespace {

std::vector<std::function<OSErr()>> gJournal;  // a step that has been undone is null

struct DiscardStep {
  OSErr operator()() const { return DiscardItem(item); }
  FSSpec item;
};

}  // namespace

void RecordUndoStep(std::function<OSErr()> undo) { gJournal.push_back(std::move(undo)); }

void RecordCreatedItem(const FSSpec& item) { RecordUndoStep(DiscardStep{item}); }

void ForgetCreatedItem(const FSSpec& item) {
  for (std::function<OSErr()>& step : gJournal) {
    const auto* discard = step.target<DiscardStep>();
    if (discard && discard->item == item) step = [] { return noErr; };
  }
}

size_t JournalEnd() { return gJournal.size(); }

OSErr UndoSteps(JournalRange range) {
  for (size_t step = range.end; step > range.begin; --step) {
    if (OSErr err = gJournal[step - 1]()) return err;
    gJournal[step - 1] = nullptr;
  }
  return noErr;
}

void DeleteInstalledFiles() {
  for (; !gJournal.empty(); gJournal.pop_back()) {
    if (gJournal.back()) gJournal.back()();
  }
}

void CommitRun() { gJournal.clear(); }

OSErr DiscardItem(const FSSpec& item) {
  OSErr err = HDelete(item);
  if (err == fLckdErr && HRstFLock(item) == noErr) err = HDelete(item);
  return err == fnfErr ? noErr : err;
}
