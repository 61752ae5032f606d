#include "platform/system/host_launcher.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string_view>

namespace host {
namespace {

// The kernel keeps the first 15 bytes of a process's name.
constexpr size_t kLongestKernelName = 15;
// A line of programs that only start others is never this long.
constexpr int kMostStarters = 8;

std::optional<Launcher> gStandIn;
// As it was when first read: a script that ends after it started the installer was its launcher all the same.
std::optional<Launcher> gFound;

// Programs that start another for whoever started them, and may still wait for it. env and systemd-run
// --scope become the program that they start, and leave nothing to look past.
constexpr std::string_view kStarters[] = {"xdg-open",  "gio",        "gtk-launch", "exo-open",
                                          "kioclient", "kioclient5", "kde-open",   "kde-open5",
                                          "kstart",    "kstart5",    "dex"};

constexpr std::string_view kFileManagers[] = {"nautilus", "nemo",      "nemo-desktop", "caja",
                                              "thunar",   "Thunar",    "pcmanfm",      "pcmanfm-qt",
                                              "dolphin",  "konqueror", "spacefm",      "xfdesktop"};

constexpr std::string_view kDocksAndPanels[] = {
    "gnome-shell",     "gnome-panel", "plasmashell", "krunner",     "xfce4-panel",
    "xfce4-appfinder", "lxpanel",     "lxqt-panel",  "lxqt-runner", "mate-panel",
    "budgie-panel",    "cinnamon",    "plank",       "cairo-dock",  "latte-dock"};

// The session's manager starts the programs that a user chose to start with the session.
constexpr std::string_view kSessionLaunchers[] = {
    "gnome-session-binary", "xfce4-session",    "lxsession", "lxqt-session",
    "mate-session",         "cinnamon-session", "ksmserver"};

// The service manager runs programs for the desktop, and takes in those whose launcher has let them go: a
// desktop's panel lets go of what it starts, and so does a shell that ends before its program looks.
constexpr std::string_view kServiceManagers[] = {"systemd", "init"};

bool IsAmong(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

std::optional<std::string> ReadProcFile(pid_t process, std::string_view entry) {
  std::ifstream file("/proc/" + std::to_string(process) + "/" + std::string(entry), std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::optional<std::string> RealExecutable(pid_t process) {
  char path[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(process) + "/exe";
  const ssize_t size = readlink(link.c_str(), path, sizeof path);
  if (size <= 0 || size == sizeof path) return std::nullopt;
  constexpr std::string_view kDeleted = " (deleted)";
  std::string executable(path, size);
  if (executable.ends_with(kDeleted)) executable.resize(executable.size() - kDeleted.size());
  return executable;
}

std::string LastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

struct ProcessFacts {
  pid_t parent = 0;
  Launcher launcher;
};

struct StatFields {
  std::string name;
  pid_t parent = 0;
  pid_t session = 0;  // the process that leads it
  int terminal = 0;   // the controlling terminal's device number, 0 for none
};

// "PID (NAME) STATE PARENT GROUP SESSION TERMINAL ...", where the name may itself hold blanks and
// parentheses.
std::optional<StatFields> ReadStat(pid_t process) {
  const std::optional<std::string> status = ReadProcFile(process, "stat");
  if (!status) return std::nullopt;
  const size_t open = status->find('(');
  const size_t close = status->rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::istringstream fields(status->substr(close + 1));
  char state = 0;
  pid_t group = 0;
  StatFields stat = {.name = status->substr(open + 1, close - open - 1)};
  if (!(fields >> state >> stat.parent >> group >> stat.session >> stat.terminal)) return std::nullopt;
  return stat;
}

// A shell in a terminal may have left this process behind: it holds the terminal, or, once that shell has
// ended and the terminal has been taken away, it is of a session whose leader is gone. The desktop starts its
// programs in a session that lives, and with no terminal.
bool MayBeLeftByAShell() {
  const std::optional<StatFields> own = ReadStat(getpid());
  if (!own || own->terminal != 0) return true;
  return own->session != getpid() && !ReadStat(own->session);
}

std::optional<ProcessFacts> ReadProcess(pid_t process) {
  const std::optional<StatFields> stat = ReadStat(process);
  if (!stat) return std::nullopt;
  const pid_t parent = stat->parent;

  Launcher launcher = {.pid = process, .name = stat->name, .executable = RealExecutable(process)};
  // A name that the kernel cut short is the start of the executable's.
  if (launcher.executable && launcher.name.size() == kLongestKernelName &&
      LastComponent(*launcher.executable).starts_with(launcher.name)) {
    launcher.name = LastComponent(*launcher.executable);
  }
  if (IsAmong(kFileManagers, launcher.name)) launcher.kind = LauncherKind::kFileManager;
  if (IsAmong(kDocksAndPanels, launcher.name) || IsAmong(kSessionLaunchers, launcher.name) ||
      (IsAmong(kServiceManagers, launcher.name) && !MayBeLeftByAShell())) {
    launcher.kind = LauncherKind::kDesktop;
  }
  return ProcessFacts{parent, std::move(launcher)};
}

std::optional<Launcher> ReadLauncher() {
  pid_t process = getppid();
  for (int starters = 0; starters <= kMostStarters; ++starters) {
    std::optional<ProcessFacts> facts = ReadProcess(process);
    if (!facts) return std::nullopt;
    if (!IsAmong(kStarters, facts->launcher.name)) return std::move(facts->launcher);
    process = facts->parent;
  }
  return std::nullopt;
}

}  // namespace

void StandInForLauncher(std::optional<Launcher> launcher) {
  gStandIn = std::move(launcher);
  gFound.reset();
}

std::optional<Launcher> FindLauncher() {
  if (gStandIn) return gStandIn;
  if (!gFound) gFound = ReadLauncher();
  return gFound;
}

}  // namespace host
