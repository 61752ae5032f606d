#include "actions/open_folder_chain.h"

#include <set>

#include "archive/catalog.h"
#include "platform/files/catalog.h"
#include "platform/files/volumes.h"

namespace {

constexpr DirID kEndOfChain = 0;

void SetNextInChain(const CatInfo& folder, DirID next) {
  DXInfo info = folder.extendedInfo;
  info.frOpenChain = next;
  PBSetCatInfoSync(folder.spec, {.extendedInfo = info});
}

void AppendToChain(FolderID folder) {
  const Result<DirID> first = GetOpenFolderChain(folder.vRefNum);
  if (!first) return;
  if (*first == kEndOfChain) {
    SetOpenFolderChain(folder.vRefNum, folder.dirID);
    return;
  }

  // Meeting a folder twice means that this one is in the chain, or that the chain is a circle.
  std::set<DirID> seen = {folder.dirID};
  for (DirID link = *first; seen.insert(link).second;) {
    const Result<CatInfo> last = PBGetCatInfoSync(FolderID{folder.vRefNum, link});
    if (!last) return;
    link = last->extendedInfo.frOpenChain;
    if (link != kEndOfChain) continue;

    SetNextInChain(*last, folder.dirID);
    if (const Result<CatInfo> added = PBGetCatInfoSync(folder)) SetNextInChain(*added, kEndOfChain);
    return;
  }
}

}  // namespace

void UpdateOpenFldrPath() {
  for (const FileItemRec& entry : gfFiles) {
    if (entry.IsFolder() && entry.flags.Has(ItemFlag::kOpenAfterInstall) &&
        entry.flags.Has(ItemFlag::kCreated)) {
      AppendToChain(entry.installedFolder());
    }
  }
}
