#include "screens/text_documents.h"

#include "common/dialog_utils.h"
#include "common/file_layer.h"
#include "common/resource_files.h"
#include "common/strings.h"
#include "platform/core/byte_stream.h"
#include "platform/media/pdf_documents.h"
#include "screens/bundle_media.h"
#include "screens/text_pictures.h"
#include "screens/text_screens.h"

namespace {

constexpr int kSideMargin = 6;
constexpr int kTopAndBottomMargin = 2;
constexpr int kPopupRoom = 35;

constexpr int kPageBarIndent = 21;
constexpr int kPageBarHeight = 5;
constexpr uint32_t kPageBarColor = 0xFF888888;

// Without a folder's name, the Resources folder alone counts and none of those for languages.
Result<FSSpec> GetTextFileSpec(const std::string& name, std::string_view folder) {
  if (!folder.empty()) return FindBundleResource(name, folder);
  const Result<FolderID> resources = FindResourcesFolder();
  if (!resources) return resources.failure();
  if (!ItemExists(ItemIn(*resources, name))) return Failure(fnfErr);
  return ItemIn(*resources, name);
}

Result<FSSpec> FindDocument(const TextScreenRec& screen) {
  const std::optional<Bytes> resource = MyGet1Resource("TEXT"_os, screen.textID);
  if (!resource) return Failure(resNotFound);
  const auto folder = RecordFrom<Str63>(*resource);
  const std::string name = screen.isReadMe ? "ReadMe" : "License";

  for (const char* extension : {".txt", ".pdf"}) {
    if (Result<FSSpec> file = GetTextFileSpec(name + extension, folder)) return file;
  }
  if (Result<FSSpec> package = FindBundleResource(name + ".rtfd", folder)) return package;
  return FindBundleResource(name + ".rtfd");
}

// This host's text view reads from memory: no temporary copy goes to the user's Documents folder.
Result<TXNObject> LoadText(ByteSpan text, const TextScreenRec& screen) {
  return TXNObject::CreateFromData(screen.dialog, GetTextArea(screen, kSideMargin), text);
}

Result<TXNObject> LoadFile(const FSSpec& file, const TextScreenRec& screen) {
  const Result<Bytes> text = ReadWholeFork(file);
  return text ? LoadText(*text, screen) : text.failure();
}

Result<TXNObject> LoadPackage(const FSSpec& package, const TextScreenRec& screen) {
  const Result<FolderID> folder = FSpGetDirectoryID(package);
  if (!folder) return folder.failure();
  const Result<Bytes> text = ReadWholeFork(ItemIn(*folder, kPackageTextName));
  if (!text) return text.failure();

  const MarkedText marked = ReplaceNSPictureWithPicture(AsText(*text));
  Result<TXNObject> view = LoadText(AsBytes(marked.text), screen);
  if (view && !PutPicturesBack(*view, marked.pictureNames, *folder)) return Failure(paramErr);
  return view;
}

// Each page is as wide as the area, and is drawn only once it comes into view.
void PDF2TXNObject(const PdfDocument& document, int width, TXNObject& view) {
  std::vector<PageSize> pages;
  double widest = 1;
  for (int page = 0; page < document.pageCount(); ++page) {
    widest = std::max(widest, pages.emplace_back(document.MediaBox(page)).width);
  }

  Image bar = Image::FromPixels(1, 1, {&kPageBarColor, 1});
  for (int page = 0; page < document.pageCount(); ++page) {
    const int height = std::clamp<double>(pages[page].height * width / widest, 1, INT16_MAX);
    view.AppendPicture(width, height, [=](int w, int h) { return document.DrawPage(page, w, h); });
    if (pages.size() > 1) {
      view.AppendPicture(width - kPageBarIndent, kPageBarHeight, [=](int, int) { return bar; });
    }
  }
}

Result<TXNObject> LoadPDF(const FSSpec& file, const TextScreenRec& screen) {
  const Result<PdfDocument> document = PdfDocument::Open(file);
  if (!document) return document.failure();
  const Rect area = GetTextArea(screen, kSideMargin);
  Result<TXNObject> view = TXNObject::Create(screen.dialog, area);
  if (view) PDF2TXNObject(*document, area.width(), *view);
  return view;
}

Result<TXNObject> LoadDocument(const FSSpec& document, const TextScreenRec& screen) {
  if (NameEndsWith(".rtfd", document.name)) return LoadPackage(document, screen);
  return NameEndsWith(".pdf", document.name) ? LoadPDF(document, screen) : LoadFile(document, screen);
}

}  // namespace

Rect GetTextArea(const TextScreenRec& screen, int sideMargin) {
  Rect area = GetDIRect(screen.dialog, kTextContentItem).Inset(sideMargin, kTopAndBottomMargin);
  if (screen.languageMenu) area.top += kPopupRoom;
  return area;
}

bool GetDisplayData(TextScreenRec& screen) {
  screen.textObject.reset();
  // A language without a document of its own leaves the one found last to be saved.
  const Result<FSSpec> document = FindDocument(screen);
  if (!document) return false;
  screen.documentSpec = *document;

  Result<TXNObject> view = LoadDocument(*document, screen);
  if (!view) return false;
  if (!view->HasSeveralLines()) view->AppendText(u"\r");
  screen.textObject = std::move(*view);
  return true;
}
