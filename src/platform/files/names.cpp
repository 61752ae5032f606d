/*
 * Turns colon paths, Unicode names and host paths into an `FSSpec`, and an `FSSpec` back into
 * names and paths. A colon path is walked folder by folder, and its last item must exist. A host
 * path is first brought under the root and freed of links, since only then can its volume be found
 * and its folders descended from the volume's root. Names taken from the host or from Unicode pass
 * through `host::ShortName`, so a long one comes out in its shortened form.
 */
#include "platform/files/names.h"

#include <fcntl.h>

#include <climits>
#include <cstdlib>

#include "platform/core/host_environment.h"
#include "platform/core/text_encoding.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_item.h"
#include "platform/files/host_names.h"

using host::Item;

namespace {

// Counted over a whole path, so links that point at each other come to an end.
constexpr int kMostLinksFollowed = 40;

// With its own name and parent, however it was asked for.
Result<FSSpec> Existing(const FSSpec& spec) {
  const Result<Item> item = host::BeginCallOn(spec);
  if (!item) return item.failure();
  // `BeginCallOn` can succeed for an item that is not there; its status tells.
  if (const OSErr err = item->status().error()) return Failure(err);
  return item->spec();
}

Result<FolderID> RootOfVolumeNamed(std::string_view name) {
  for (const host::Volume* volume : host::ScanVolumes()) {
    // When two volumes have the same name, the first in the scan is taken, and the start-up volume
    // comes before the others.
    if (EqualString(name, host::ShortName(volume->name), TextMatch::kIgnoreCase)) {
      return FolderID{volume->vRefNum, fsRtDirID};
    }
  }
  return Failure(nsvErr);
}

// A name in a path may be longer than an `FSSpec` can hold.
Result<FSSpec> PathItemIn(FolderID folder, std::string_view name) {
  return name.size() <= Str63::capacity() ? ItemIn(folder, name) : UnicodeItemIn(folder, FromMacRoman(name));
}

Result<FolderID> StepAlongPath(FolderID folder, std::string_view name) {
  // An empty name comes from "::". The folder is then looked up as an item, to learn its parent.
  const Result<FSSpec> item = name.empty() ? Existing(ItemIn(folder, {})) : PathItemIn(folder, name);
  if (!item) return item.failure();
  const Result<FolderID> next = name.empty() ? item->parent() : FSpGetDirectoryID(*item);
  // A missing item in the middle of a path is a missing folder to the caller.
  return next.error() == fnfErr ? Failure(dirNFErr) : next;
}

// The kernel refuses to follow such a link, but it is not asked here.
bool IsPlantedLink(const std::string& folder, const std::string& name) {
  const Result<host::Status> link = host::StatusAt(AT_FDCWD, folder + "/" + name);
  const Result<host::Status> parent = host::StatusAt(AT_FDCWD, folder + "/");
  // In doubt the link is refused: when either status cannot be had, or when the name is no longer
  // a link.
  return !link || !parent || !S_ISLNK(link->stx_mode) || host::IsPlanted(*link, *parent);
}

// From the root, with the links resolved as a process that is confined to it would see them.
Result<std::string> ResolveLinks(std::string_view path, LastLink lastLink) {
  // `path` must begin with the root, which `StartAtRoot` sees to.
  const std::string& root = host::Root();
  const std::vector<std::string> components = host::PathComponents(path.substr(root.size()));
  // Used as a stack with the next component at the back, hence the reversed order.
  std::vector<std::string> waiting(components.rbegin(), components.rend());
  std::string resolved = root;
  for (int links = 0; !waiting.empty();) {
    const std::string name = std::move(waiting.back());
    waiting.pop_back();
    if (name == "..") {
      // What is resolved has no links left, so cutting off its last component really goes up. At
      // the root ".." has no effect, so the path cannot climb out.
      if (resolved.size() > root.size()) resolved.resize(resolved.rfind('/'));
      continue;
    }
    // Nothing waiting means that this is the last component.
    const bool follow = !waiting.empty() || lastLink == LastLink::kFollow;
    Result<std::string> target =
        follow ? host::ReadLinkAt(AT_FDCWD, resolved + "/" + name) : Failure(paramErr);
    // Includes a name that does not exist, so the path may lead to an item still to be made.
    if (!target) {
      resolved += "/" + name;
      continue;
    }
    if (++links > kMostLinksFollowed) return Failure(dirNFErr);
    if (IsPlantedLink(resolved, name)) return Failure(afpAccessDenied);
    // A relative target goes on from the folder that holds the link, as the link's own name has
    // not been added.
    if (target->starts_with('/')) resolved = root;
    // With the root "/r", a link to "/r/Docs" leaves "/Docs", and the root is not put in twice.
    if (host::IsWithin(*target, root)) target->erase(0, root.size());
    const std::vector<std::string> more = host::PathComponents(*target);
    // The target's components go before the rest: if "b" in "a/b/c" links to "x/y", the result is
    // "a/x/y/c".
    waiting.insert(waiting.end(), more.rbegin(), more.rend());
  }
  return resolved;
}

// A path may be relative, or reach the root by way of a link.
Result<std::string> StartAtRoot(const std::string& path) {
  if (path.starts_with('/') && host::IsWithin(path, host::Root())) return path;
  // Only the folder is resolved here, as the caller decides about a link at the end. For a bare
  // name the folder is ".", the current one.
  const size_t nameStart = path.rfind('/') + 1;
  char folder[PATH_MAX];
  if (!realpath((path.substr(0, nameStart) + ".").c_str(), folder)) return Failure(dirNFErr);
  const std::string whole = std::string(folder) + "/" + path.substr(nameStart);
  if (!host::IsWithin(whole, host::Root())) return Failure(nsvErr);
  return whole;
}

}  // namespace

Result<FSSpec> FSMakeFSSpec(FolderID folder, std::string_view path) {
  Result<FolderID> current = folder;
  size_t colon = path.find(':');
  if (colon != std::string_view::npos) {
    // "Disk:Docs:a" starts at the root of Disk, whatever `folder` is. A colon at the very start
    // means `folder`.
    if (colon > 0) current = RootOfVolumeNamed(path.substr(0, colon));
    path.remove_prefix(colon + 1);
  }
  // After the first colon of "::b" is gone, ":b" is left: an empty step, which goes up, and then
  // the item "b".
  while (current && (colon = path.find(':')) != std::string_view::npos) {
    current = StepAlongPath(*current, path.substr(0, colon));
    path.remove_prefix(colon + 1);
  }
  if (!current) return current.failure();
  // A path with a final colon leaves an empty name, which stands for the folder reached.
  const Result<FSSpec> item = PathItemIn(*current, path);
  return item ? Existing(*item) : item;
}

Result<FSSpec> UnicodeItemIn(FolderID folder, CFStringView name) {
  const Result<std::string> hostName = host::HostName(name);
  if (!hostName) return hostName.failure();
  return ItemIn(folder, host::ShortName(*hostName));
}

Result<FSSpec> FSMakeFSRefUnicode(FolderID folder, CFStringView name) {
  const Result<FSSpec> item = UnicodeItemIn(folder, name);
  return item ? Existing(*item) : item;
}

Result<FSSpec> FindRelativeItem(FolderID folder, std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return Failure(bdNamErr);
  FSSpec item = ItemIn(folder, {});
  for (const std::string& name : host::PathComponents(path)) {
    // On the first round the name is empty, and `folder` itself is the parent. After that, each
    // item so far has to be a folder.
    const Result<FolderID> parent = item.name.empty() ? folder : FSpGetDirectoryID(item);
    if (!parent) return parent.failure();
    item = ItemIn(*parent, host::ShortName(name));
  }
  return Existing(item);
}

Result<CFString> FSGetUnicodeName(const FSSpec& item) {
  const Result<Item> located = host::BeginCallOn(item);
  if (!located) return located.failure();
  if (const OSErr err = located->status().error()) return Failure(err);
  return host::UnicodeName(located->displayName());
}

Result<std::string> FSRefMakePath(const FSSpec& item) {
  const Result<Item> located = host::BeginCallOn(item);
  if (!located) return located.failure();
  // The status is not tested, so the item itself may be missing.
  return located->RealPath();
}

Result<std::string> FSRefMakeHFSPath(const FSSpec& item) {
  const Result<Item> located = host::BeginCallOn(item);
  if (!located) return located.failure();
  Result<std::string> realPath = located->RealPath();
  if (!realPath) return realPath;
  const host::Volume& volume = *located->volume;
  // The folder may have been moved off the volume, and its path could not be given from the
  // volume's root.
  if (!host::IsWithin(*realPath, volume.mount.path)) return Failure(dirNFErr);
  CFString path = host::UnicodeName(volume.name);
  for (const std::string& name : host::PathComponents(realPath->substr(volume.mount.path.size()))) {
    // `UnicodeName` turns a ":" of the host into "/", so a colon only separates. On a volume Disk,
    // "Docs/a:b" gives "Disk:Docs:a/b".
    path += u':' + host::UnicodeName(name);
  }
  return ToUTF8(path);
}

Result<FSSpec> FSPathMakeSpec(std::string_view path, LastLink lastLink) {
  if (const OSErr err = host::BeginFileCall()) return Failure(err);
  if (path.empty() || path.find('\0') != std::string_view::npos) return Failure(bdNamErr);
  Result<std::string> resolved = StartAtRoot(std::string(path));
  if (resolved) resolved = ResolveLinks(*resolved, lastLink);
  if (!resolved) return resolved.failure();
  host::Volume* volume = host::VolumeOfPath(*resolved);
  if (!volume) return Failure(nsvErr);

  const std::vector<std::string> names = host::PathComponents(resolved->substr(volume->mount.path.size()));
  // A volume's root is an item too, with the volume's name and a parent that is no real folder.
  if (names.empty()) return FSSpec{volume->vRefNum, fsRtParID, host::ShortName(volume->name)};
  // Stops before the last name, which need not exist. The folders before it must.
  const Result<DirID> parent = volume->folders.Descend(fsRtDirID, std::span(names).first(names.size() - 1));
  if (!parent) return Failure(parent.error() == fnfErr ? dirNFErr : parent.error());
  return FSSpec{volume->vRefNum, *parent, host::ShortName(names.back())};
}

std::string PathOnStartupVolume(std::string_view path) {
  // With the root "/r", "/Docs" becomes "/r/Docs", and "/r/Docs" stays as it is.
  return host::IsWithin(path, host::Root()) ? std::string(path) : host::Root() + std::string(path);
}
