#include "platform/ui/host_qt.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTimer>
#include <array>
#include <cstdlib>

#include "platform/core/host_environment.h"
#include "platform/core/scope_exit.h"
#include "platform/system/signals.h"
#include "platform/system/standard_error.h"
#include "platform/ui/host_events.h"
#include "platform/ui/host_frame.h"
#include "platform/ui/host_input.h"
#include "platform/ui/host_look.h"
#include "platform/ui/windows.h"

namespace host {
namespace {

constexpr std::chrono::milliseconds kDialogWatchInterval(30);

std::function<void(Activity)> gViewer;

// Never destroyed: the engine's globals may hold widgets until the process ends.
QApplication* gApplication = nullptr;
bool gStartedOnDisplay = false;

bool IsScreenless(std::string_view platform) {
  return platform.starts_with("offscreen") || platform.starts_with("minimal");
}

// Those for Qt to try, in order. It aborts when none works, so the last is one that cannot fail.
std::string Platforms() {
  std::string platforms;
  if (!gViewer) {
    if (!Variable("QT_QPA_PLATFORM").empty()) platforms += std::string(Variable("QT_QPA_PLATFORM")) + ";";
    if (!Variable("DISPLAY").empty()) platforms += "xcb;";
    if (!Variable("WAYLAND_DISPLAY").empty()) platforms += "wayland;";
  }
  return platforms + "offscreen";
}

// Standard error is for the installer's own messages. Qt may say only why it has no display, or cannot go on.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool isOfPlatform = context.category && std::string_view(context.category).starts_with("qt.qpa");
  if (type == QtFatalMsg || (type == QtWarningMsg && isOfPlatform)) WriteStandardError(message.toStdString());
}

// Qt looks into the runtime folder as it starts, and where there is none it would leave one behind in /tmp.
QApplication* NewApplication(int& count, char** arguments) {
  constexpr const char* kVariable = "XDG_RUNTIME_DIR";
  std::string folder = ScratchFolder() + "/.quennelbry-runtime-XXXXXX";
  const bool isLent = Variable(kVariable).empty() && mkdtemp(folder.data());
  if (isLent) setenv(kVariable, folder.c_str(), 1);
  const ScopeExit takeBack([&] {
    if (!isLent) return;
    unsetenv(kVariable);
    rmdir(folder.c_str());
  });
  return new QApplication(count, arguments);
}

}  // namespace

bool HasDisplay() { return gApplication ? gStartedOnDisplay : !IsScreenless(Platforms()); }
bool HasViewer() { return gViewer || HasDisplay(); }
bool IsQtStarted() { return gApplication != nullptr; }

void StartQt() {
  if (gApplication) return;
  // Qt keeps referring to its arguments.
  static std::array<std::string, 3> arguments = {"Installer", "-platform", Platforms()};
  static std::array<char*, 4> pointers = {arguments[0].data(), arguments[1].data(), arguments[2].data()};
  static int count = arguments.size();

  QCoreApplication::setSetuidAllowed(true);
  qInstallMessageHandler(FilterQtMessage);
  // Qt would leave its shaders and its file chooser's state in the home folder, perhaps as root's files.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
  QGuiApplication::setDesktopSettingsAware(false);
  gApplication = NewApplication(count, pointers.data());
  gStartedOnDisplay = !IsScreenless(QGuiApplication::platformName().toStdString());
  QGuiApplication::setQuitOnLastWindowClosed(false);
  ApplyLook();
  CaptureInput();
}

void SetViewer(std::function<void(Activity)> look) { gViewer = std::move(look); }

bool ShowToViewer(Activity activity) {
  if (!gViewer) return false;
  Present();
  if (activity != Activity::kInQtDialog) ProcessQtEvents();
  gViewer(activity);
  return true;
}

bool RunQtDialog(QDialog& dialog) {
  if (!HasViewer()) return false;
  Present();
  if (QWidget* frame = FrameOf(FrontWindow())) dialog.setParent(frame, dialog.windowFlags());
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (TerminationRequested()) return dialog.reject();
    ShowToViewer(Activity::kInQtDialog);
  });
  watch.start(kDialogWatchInterval);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  dialog.setParent(nullptr, dialog.windowFlags());
  return accepted;
}

}  // namespace host
