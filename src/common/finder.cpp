#include "common/finder.h"

#include "platform/system/desktop.h"

std::optional<ProcessInfoRec> FindFinder() {
  for (const ProcessInfoRec& process : GetProcessList()) {
    if (process.IsFinder()) return process;
  }
  return std::nullopt;
}

void UpdateFinder(FolderID changedFolder) {
  if (FindFinder()) FNNotify(changedFolder);
}
