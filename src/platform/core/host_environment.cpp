/*
 * Finds where on the host the process runs: its environment, confining root, home folder and
 * executable. `Root` and `ExecutablePath` keep their answers between calls, and `HomeFolder` puts
 * the root in front of the user's folder.
 */
#include "platform/core/host_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace host {
namespace {

std::string gExecutablePath;

// A path that leads nowhere stays as it is, so that a mistyped root confines to nothing rather than to "/".
std::string RealPath(const char* path) {
  char real[PATH_MAX];
  return realpath(path, real) ? real : path;
}

}  // namespace

std::string_view Variable(const char* name) {
  const char* value = getenv(name);
  // The view points into the environment itself, so it must not be kept across a change to that
  // variable.
  return value ? value : "";
}

std::string RootNamedBy(const char* setting) {
  std::string root = RealPath(setting);
  if (root == "/") root.clear();
  return root;
}

const std::string& Root() {
  static std::string setting;
  static std::string root;
  const char* current = getenv("QUENNELBRY_ROOT");
  if (!current) current = "";
  // Paths are resolved again only when the setting changes. Both strings start empty, so an unset
  // variable gives an empty root at once.
  if (setting != current) {
    setting = current;
    root = RootNamedBy(current);
  }
  return root;
}

std::string HomeFolder() {
  // A relative HOME is passed over in favour of the user database.
  if (const char* home = getenv("HOME"); home && home[0] == '/') return Root() + home;
  const passwd* user = getpwuid(geteuid());
  return Root() + (user ? user->pw_dir : "/");
}

const std::string& ExecutablePath() {
  // Skipped if `SetExecutablePath` has already given a path.
  if (gExecutablePath.empty()) gExecutablePath = RealPath("/proc/self/exe");
  return gExecutablePath;
}

void SetExecutablePath(std::string path) { gExecutablePath = std::move(path); }

}  // namespace host
