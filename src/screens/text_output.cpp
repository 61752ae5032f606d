#include "screens/text_output.h"

#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/strings.h"
#include "common/unicode_text.h"
#include "install/directory_copy.h"
#include "install/directory_delete.h"
#include "install/permissions.h"
#include "platform/core/clock.h"
#include "platform/core/text_utils.h"
#include "platform/files/names.h"
#include "platform/media/printing.h"
#include "platform/ui/choosers.h"
#include "shell/install_log.h"
#include "shell/privileges.h"
#include "shell/run_state.h"

namespace {

constexpr uint16_t kEmptyTextMode = 0777;
constexpr int kMarginAfterPrinting = 2;

// With its full stop.
std::string_view GetFileExtension(std::string_view name) {
  const size_t stop = name.rfind('.');
  return stop != name.npos ? name.substr(stop) : ".txt";
}

bool IsFolder(const FSSpec& item) { return bool(FSpGetDirectoryID(item)); }

FSSpec UnusedItemIn(FolderID folder) {
  for (Ticks number = TickCount();; ++number) {
    const FSSpec item = ItemIn(folder, ".Saving " + NumToString(number));
    if (!ItemExists(item)) return item;
  }
}

void Discard(const FSSpec& item) {
  if (IsFolder(item)) {
    DeleteDirectory(item, Deletion::kCleanUp);
  } else {
    HDelete(item);
  }
}

OSErr SaveRTFD(const FSSpec& document, const FSSpec& copy) {
  if (IsFolder(document)) return FSpDirectoryCopy(document, copy.parent(), {.copyName = copy.name});
  return FSpFileCopy(document, copy.parent(), copy.name);
}

OSErr SaveEmptyText(const FSSpec& file) {
  if (OSErr err = CreateFile(file, {.fdType = gLogType, .fdCreator = gLogCreator})) return err;
  SetUnixPrivs(file, kEmptyTextMode);
  return noErr;
}

OSErr PutInPlace(const FSSpec& copy, const FSSpec& target) {
  if (!ItemExists(target)) return PBHRenameSync(copy, target.name);
  // The only folder that gives way is an earlier package, to a package.
  if (IsFolder(target) &&
      !(IsFolder(copy) && ItemExists(ItemIn(*FSpGetDirectoryID(target), kPackageTextName)))) {
    return dupFNErr;
  }

  const FSSpec old = UnusedItemIn(target.parent());
  if (OSErr err = PBHRenameSync(target, old.name)) return err;
  if (OSErr err = PBHRenameSync(copy, target.name)) {
    PBHRenameSync(old, target.name);
    return err;
  }
  Discard(old);
  return noErr;
}

OSErr PrintView(const TXNObject& view) {
  PrintSession session(gArcName);
  return session.PageSetupDialog() && session.PrintDialog() ? view.Print(session) : noErr;
}

}  // namespace

OSErr DoFSRefSave(const std::optional<FSSpec>& document, FolderID folder, CFStringView name) {
  if (name.empty()) return noErr;
  // The copy is made as the person at the screen, who chose the folder: a privileged installer would
  // otherwise write where that person may not, and leave files there that belong to root.
  return AsConsoleUser([&] {
    const Result<FSSpec> target = UnicodeItemIn(folder, name);
    if (!target) return target.error();
    // The copy takes the place of what was there only once it is whole, so a save that fails loses nothing.
    const FSSpec copy = UnusedItemIn(folder);
    OSErr err = document ? SaveRTFD(*document, copy) : SaveEmptyText(copy);
    if (err == noErr) err = PutInPlace(copy, *target);
    if (err != noErr) Discard(copy);
    return err;
  });
}

void WriteReadMeToDisk(const TextScreenRec& screen) {
  Str255 name = GetMessage(screen.isReadMe ? msg::kReadMeFileName : msg::kLicenseFileName);
  if (screen.documentSpec) pstrcat(name, GetFileExtension(screen.documentSpec->name));

  // The user confirmed the save and expects a file: one that could not be written is told, not passed over.
  const auto save = [document = screen.documentSpec](FolderID folder, const CFString& chosen) {
    if (OSErr err = DoFSRefSave(document, folder, chosen)) GenericTellUser(msg::kCannotSaveDocument, err);
  };
  const CFString proposal = MyCFStringCreateWithPascalString(name, TryFirst::kInstallerEncoding);
  if (OSErr err = AsConsoleUser([&] { return NavBeginPutFile(screen.dialog, proposal, save); })) {
    GenericTellUser(msg::kCannotSaveDocument, err);
  }
}

void PrintTE(TextScreenRec& screen) {
  if (!screen.textObject) return;
  // The print dialog can write a file wherever it is told to, so it never runs as root.
  const OSErr err = AsConsoleUser([&] { return PrintView(*screen.textObject); });
  screen.textObject->SetFrame(GetTextArea(screen, kMarginAfterPrinting));
  // As for a save: the user asked for the pages, so pages that did not come out are told.
  if (err != noErr) GenericTellUser(msg::kCannotPrint, err);
}
