#include "screens/text_pictures.h"

#include "common/unicode_text.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/media/pictures.h"

namespace {

constexpr std::string_view kGroupStart = "{{\\NeXTGraphic ";
constexpr std::string_view kNameEnd = " \\width";
constexpr std::string_view kGroupEnd = "}\xAC}";

CFString MarkerOf(const CFString& name) { return u"[" + name + u"]"; }

// Written so that it reads back the same, whatever the code page and the font around it.
std::string AsRichText(CFStringView text) {
  std::string escaped = "{\\uc0";
  for (const char16_t character : text) escaped += "\\u" + std::to_string(int16_t(character));
  return escaped + "}";
}

// Only a file that lies in the package itself: a name is never a path, and a link is not followed.
Result<Image> GetPictFromString(FolderID package, CFStringView name) {
  const Result<FSSpec> file = FSMakeFSRefUnicode(package, name);
  const Result<CatInfo> info = file ? PBGetCatInfoSync(*file) : file.failure();
  if (!info || info->isFolder || info->IsSymbolicLink()) return Failure(fnfErr);
  return GetGraphicsImporterForFile(*file);
}

}  // namespace

MarkedText ReplaceNSPictureWithPicture(std::string_view richText) {
  MarkedText marked;
  while (true) {
    const size_t start = richText.find(kGroupStart);
    const size_t nameEnd =
        richText.find(kNameEnd, start == richText.npos ? start : start + kGroupStart.size());
    const size_t end = richText.find(kGroupEnd, nameEnd);
    if (end == richText.npos) break;
    const std::string_view name = richText.substr(0, nameEnd).substr(start + kGroupStart.size());
    if (name.size() > Str255::capacity()) break;

    marked.pictureNames.push_back(MyCFStringCreateWithBytes(name));
    marked.text.append(richText.substr(0, start)).append(AsRichText(MarkerOf(marked.pictureNames.back())));
    richText.remove_prefix(end + kGroupEnd.size());
  }
  marked.text += richText;
  return marked;
}

bool PutPicturesBack(TXNObject& view, const std::vector<CFString>& pictureNames, FolderID package) {
  if (pictureNames.empty()) return true;
  // From the last to the first, so that no replacement moves a marker that is still to come, and a picture
  // that appears twice gets both its places.
  CFString text = view.text();
  if (text.empty()) return false;
  for (auto name = pictureNames.rbegin(); name != pictureNames.rend(); ++name) {
    const CFString marker = MarkerOf(*name);
    const size_t offset = text.rfind(marker);
    if (offset == CFString::npos) continue;
    text.resize(offset);
    if (const Result<Image> picture = GetPictFromString(package, *name)) {
      view.ReplaceWithPicture(offset, marker.size(), *picture);
    }
  }
  return true;
}
