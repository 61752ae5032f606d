/*
 * Finds pictures and movies by name in the main bundle and fits them into a framed item. The
 * bundle's own lookup is tried first, and a search of the folder by the beginning of the name
 * follows when that gives no file. Positions are worked out from the natural size, and stretching
 * uses the frame's inside instead.
 */
#include "screens/bundle_media.h"

#include <algorithm>

#include "common/strings.h"
#include "platform/files/bundles.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/ui/drawing.h"

namespace {

// "Intro" finds "Intro.mov" but not "Intro.rsrc". It would also find "Introduction.mov", so names
// should not begin with one another.
bool MatchesName(std::string_view wanted, const FolderEntry& entry) {
  return !entry.isFolder && NameStartsWith(wanted, entry.name) && !NameEndsWith(".rsrc", entry.name);
}

// A picture 100 wide in an area 300 wide that starts at 20 moves right by 20 + 100 = 120. One
// larger than the area sticks out on both sides.
Rect Centered(const Rect& natural, const Rect& area) {
  return natural.Offset(area.left + (area.width() - natural.width()) / 2,
                        area.top + (area.height() - natural.height()) / 2);
}

}  // namespace

Result<FSSpec> FindGenericFile(std::string_view name, FolderID folder) {
  const Result<std::vector<FolderEntry>> entries = ListFolder(folder);
  if (!entries) return entries.failure();
  const auto found =
      std::ranges::find_if(*entries, [name](const FolderEntry& e) { return MatchesName(name, e); });
  if (found == entries->end()) return Failure(fnfErr);
  return ItemIn(folder, found->name);
}

Result<FSSpec> FindBundleResource(std::string_view name, std::string_view subFolder) {
  const Result<CFBundle> bundle = CFBundleGetMainBundle();
  if (!bundle) return bundle.failure();
  const std::string folder = subFolder.empty() ? "" : MacRomanToUTF8(subFolder) + "/";
  return bundle->FindResource(folder + MacRomanToUTF8(name));
}

Result<FolderID> FindResourcesFolder(std::string_view subFolder) {
  const Result<CFBundle> bundle = CFBundleGetMainBundle();
  if (!bundle) return bundle.failure();
  const Result<FolderID> resources = bundle->ResourcesFolder();
  // One return serves both cases: the failure, and the Resources folder itself when no subfolder
  // is asked for.
  if (!resources || subFolder.empty()) return resources;
  const Result<FSSpec> folder = FindRelativeItem(*resources, MacRomanToUTF8(subFolder));
  return folder ? FSpGetDirectoryID(*folder) : folder.failure();
}

Result<FSSpec> FindMediaFile(std::string_view name, std::string_view subFolder) {
  // The lookup may also hit a folder of that name. A directory ID gives it away, and the search by
  // beginning takes over.
  if (Result<FSSpec> file = FindBundleResource(name, subFolder); file && !FSpGetDirectoryID(*file)) {
    return file;
  }
  const Result<FolderID> folder = FindResourcesFolder(subFolder);
  return folder ? FindGenericFile(name, *folder) : folder.failure();
}

Result<Image> GetImporterForFile(std::string_view name) {
  const Result<FSSpec> file = FindMediaFile(name);
  return file ? GetGraphicsImporterForFile(*file) : file.failure();
}

void DrawPictureInFrame(const Image& picture, const Rect& frame, MediaFit fit) {
  const DrawingScope scope;
  const Rect inside = frame.Inset(1, 1);
  // Centring does not shrink a picture, so the clip keeps a large one off the frame line.
  ClipRect(inside);
  DrawImage(picture, fit == MediaFit::kStretched ? inside : Centered(picture.bounds(), inside));
}

std::optional<Movie> OpenMovieInFrame(const FSSpec& file, WindowRef window, const Rect& frame, MediaFit fit) {
  Result<Movie> movie = Movie::NewMovieFromFile(file);
  if (!movie) return std::nullopt;
  const Rect inside = frame.Inset(1, 1);
  movie->Place(window, fit == MediaFit::kStretched ? inside : Centered(movie->naturalBox(), frame), inside);
  return std::move(*movie);
}

bool HandleMovieEvent(std::optional<Movie>& movie, EventRecord& event) {
  if (!movie || !movie->IsPlayerEvent(event)) return false;
  // Code that handles the same record afterwards then finds nothing left to act on.
  event.what = nullEvent;
  return true;
}
