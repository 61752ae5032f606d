#include "platform/ui/choosers.h"

#include <QFileDialog>

#include "platform/core/host_environment.h"
#include "platform/files/catalog.h"
#include "platform/files/names.h"
#include "platform/ui/host_events.h"
#include "platform/ui/host_frame.h"
#include "platform/ui/host_qt.h"

namespace {

QString HostPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

bool CanChoose() {
  if (host::HasViewer()) host::StartQt();
  return host::HasViewer();
}

void Prepare(QFileDialog& dialog, QFileDialog::FileMode mode, const NavOptions& options) {
  const QString top = HostPath(host::Root() + "/");
  const QString home = HostPath(host::HomeFolder());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
  dialog.setFileMode(mode);
  dialog.setSidebarUrls({QUrl::fromLocalFile(top), QUrl::fromLocalFile(home)});
  dialog.setHistory({});
  dialog.setDirectory(QDir(home).exists() ? home : top);
  if (options.showInvisibles) dialog.setFilter(dialog.filter() | QDir::Hidden);
  // Without a message it is titled as the window that it belongs to.
  const QWidget* parent = dialog.parentWidget();
  const QString message = host::ToQString(options.message.unicode());
  dialog.setWindowTitle(message.isEmpty() && parent ? parent->windowTitle() : message);
  dialog.setViewMode(QFileDialog::List);
}

std::optional<FSSpec> ExistingItem(const QString& path) {
  const Result<FSSpec> item = FSPathMakeSpec(QFile::encodeName(path).toStdString(), LastLink::kFollow);
  if (!item) return {};
  const Result<CatInfo> info = PBGetCatInfoSync(*item);
  return info ? std::optional(info->spec) : std::nullopt;
}

std::optional<FSSpec> Choose(QFileDialog::FileMode mode, const NavOptions& options) {
  if (!CanChoose()) return {};
  QFileDialog dialog;
  Prepare(dialog, mode, options);
  return host::RunQtDialog(dialog) ? ExistingItem(dialog.selectedFiles().value(0)) : std::nullopt;
}

// The dialog deletes itself.
QFileDialog& NewSheet(WindowRef parent, std::function<void(const QString& path)> onChoice) {
  host::Present();
  auto* dialog = new QFileDialog(host::FrameOf(parent));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, onChoice = std::move(onChoice)] {
    host::PostCall([onChoice, path = dialog->selectedFiles().value(0)] { onChoice(path); });
  });
  return *dialog;
}

}  // namespace

std::optional<FSSpec> NavChooseFolder(const NavOptions& options) {
  return Choose(QFileDialog::Directory, options);
}
std::optional<FSSpec> NavChooseFile(const NavOptions& options) {
  return Choose(QFileDialog::ExistingFile, options);
}

OSErr NavBeginChooseFolder(WindowRef parent, const NavOptions& options,
                           std::function<void(const FSSpec& folder)> onChoice) {
  if (!CanChoose()) return userCanceledErr;
  QFileDialog& dialog = NewSheet(parent, [onChoice = std::move(onChoice)](const QString& path) {
    const std::optional<FSSpec> folder = ExistingItem(path);
    folder ? onChoice(*folder) : SysBeep();
  });
  Prepare(dialog, QFileDialog::Directory, options);
  dialog.open();
  return noErr;
}

OSErr NavBeginPutFile(WindowRef parent, const DisplayText& defaultName,
                      std::function<void(FolderID folder, const CFString& name)> onChoice) {
  if (!CanChoose()) return userCanceledErr;
  QFileDialog& dialog = NewSheet(parent, [onChoice = std::move(onChoice)](const QString& path) {
    // The caller is told even of a folder that cannot be named, so that it reports the failure.
    const std::optional<FSSpec> folder = ExistingItem(QFileInfo(path).path());
    onChoice(folder ? FSpGetDirectoryID(*folder).value_or({}) : FolderID(),
             QFileInfo(path).fileName().replace(':', '/').toStdU16String());
  });
  Prepare(dialog, QFileDialog::AnyFile, {});
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile(host::ToQString(defaultName.unicode()).replace('/', ':'));
  dialog.open();
  return noErr;
}
