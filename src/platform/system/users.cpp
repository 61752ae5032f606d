#include "platform/system/users.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "platform/core/host_environment.h"
#include "platform/system/host_users.h"

namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

constexpr uid_t kRoot = 0;

constexpr const char* kDesktopVariables[] = {"QUENNELBRY_ROOT", "DISPLAY",         "XAUTHORITY",
                                             "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "http_proxy"};
// These apply only while the process acts as the console user.
constexpr const char* kUserVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                          "DBUS_SESSION_BUS_ADDRESS"};

struct Identity {
  host::Account account;
  Variables variables;
};

Variables gLauncherVariables;
std::optional<Identity> gOwnIdentity;  // set while acting as another user

bool IsAmong(std::span<const char* const> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

Variables ReadVariables(std::span<const char* const> names) {
  Variables variables;
  for (const char* name : names) {
    if (const char* value = getenv(name)) variables[name] = value;
  }
  return variables;
}

void SetUserVariables(const Variables& variables) {
  for (const char* name : kUserVariables) unsetenv(name);
  for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
}

Variables UserVariablesOf(const host::Account& account) {
  Variables variables = gLauncherVariables;
  variables.try_emplace("HOME", account.home);
  return variables;
}

std::vector<gid_t> CurrentGroups() {
  std::vector<gid_t> groups(std::max(getgroups(0, nullptr), 0));
  groups.resize(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0));
  return groups;
}

// Groups can be changed only as root, so the user comes last.
bool TakeOn(const host::Account& account) {
  return seteuid(kRoot) == 0 && setgroups(account.groups.size(), account.groups.data()) == 0 &&
         setegid(account.groupID) == 0 && seteuid(account.userID) == 0;
}

std::optional<uint32_t> GroupNamed(const char* name) {
  const group* entry = getgrnam(name);
  return entry ? std::optional(entry->gr_gid) : std::nullopt;
}

std::optional<uint32_t> UserInVariable(const char* name) {
  const std::string_view text = host::Variable(name);
  uint32_t userID = kRoot;
  std::from_chars(text.begin(), text.end(), userID);
  return userID != kRoot ? std::optional(userID) : std::nullopt;
}

}  // namespace

uint32_t GetUserID() { return getuid(); }
uint32_t GetGroupID() { return getgid(); }
uint32_t GetEffectiveUserID() { return geteuid(); }

std::optional<uint32_t> HostGroupID(uint32_t group) {
  if (group == kStaffGroup) return GroupNamed("staff");
  if (group != kAdminGroup) return group;
  const std::optional<uint32_t> sudo = GroupNamed("sudo");
  return sudo ? sudo : GroupNamed("wheel");
}

bool UserIsInGroup(uint32_t group) {
  if (getuid() == kRoot) return true;
  const std::optional<uint32_t> wanted = HostGroupID(group);
  const std::optional<host::Account> account = host::FindAccount(getuid());
  return wanted && account && std::count(account->groups.begin(), account->groups.end(), *wanted) > 0;
}

bool HasAdministratorRights() { return getuid() == kRoot; }

std::optional<uint32_t> GetConsoleUser() {
  if (getuid() != kRoot) return std::nullopt;
  if (const std::optional<uint32_t> user = UserInVariable("PKEXEC_UID")) return user;
  // Whoever runs a confined installer under sudo is not a user of the confined machine.
  return host::Root().empty() ? UserInVariable("SUDO_UID") : std::nullopt;
}

OSErr ActAsUser(uint32_t userID) {
  const std::optional<host::Account> account = host::FindAccount(userID);
  if (!account || getuid() != kRoot) return permErr;
  if (!gOwnIdentity) gOwnIdentity = {{geteuid(), getegid(), CurrentGroups()}, ReadVariables(kUserVariables)};
  if (!TakeOn(*account)) {
    ActAsSelf();
    return permErr;
  }
  SetUserVariables(UserVariablesOf(*account));
  return noErr;
}

void ActAsSelf() {
  if (!gOwnIdentity) return;
  TakeOn(gOwnIdentity->account);
  SetUserVariables(gOwnIdentity->variables);
  gOwnIdentity.reset();
}

namespace host {

std::optional<Account> FindAccount(uid_t userID) {
  const passwd* entry = getpwuid(userID);
  if (!entry) return std::nullopt;
  Account account = {.userID = userID, .groupID = entry->pw_gid, .home = entry->pw_dir};
  const std::string name = entry->pw_name;
  int count = 0;
  while (getgrouplist(name.c_str(), account.groupID, account.groups.data(), &count) < 0) {
    account.groups.resize(count);
  }
  account.groups.resize(count);
  return account;
}

uid_t SessionUser() { return GetConsoleUser().value_or(getuid()); }

bool IsTrustedUser(uid_t userID) { return userID == getuid() || userID == kRoot || userID == SessionUser(); }

std::string SessionVariables() {
  Variables variables = gLauncherVariables.empty() ? ReadVariables(kUserVariables) : gLauncherVariables;
  variables.merge(ReadVariables(kDesktopVariables));
  // Without the variable, X looks for the file in the home folder, and root's has none.
  if (variables.contains("DISPLAY") && variables.contains("HOME")) {
    variables.try_emplace("XAUTHORITY", variables["HOME"] + "/.Xauthority");
  }
  std::string text;
  for (const auto& [name, value] : variables) text.append(name).append("=").append(value).push_back('\0');
  return text;
}

void AdoptSessionVariables(std::string_view variables) {
  for (size_t end = 0; (end = variables.find('\0')) != std::string_view::npos;
       variables.remove_prefix(end + 1)) {
    const size_t equals = variables.find('=');
    if (equals > end) continue;
    const std::string name(variables.substr(0, equals));
    const std::string value(variables.substr(equals + 1, end - equals - 1));
    if (IsAmong(kDesktopVariables, name)) setenv(name.c_str(), value.c_str(), 0);
    if (IsAmong(kUserVariables, name)) gLauncherVariables[name] = value;
  }
}

std::vector<std::string> EnvironmentFor(const std::optional<Account>& account) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    if (!account || !IsAmong(kUserVariables, text.substr(0, text.find('=')))) environment.emplace_back(text);
  }
  if (!account) return environment;
  for (const auto& [name, value] : UserVariablesOf(*account)) {
    environment.push_back(std::string(name).append("=").append(value));
  }
  return environment;
}

}  // namespace host
