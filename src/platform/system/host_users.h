// The host's accounts, and the surroundings that go with the console user.
#pragma once

#include <sys/types.h>

#include <optional>

#include "platform/core/types.h"

namespace host {

struct Account {
  uid_t userID = 0;
  gid_t groupID = 0;
  std::vector<gid_t> groups;
  std::string home;
};

std::optional<Account> FindAccount(uid_t userID);

// Whose session this process belongs to: the console user's, else its own user's.
uid_t SessionUser();

// The same user, root, or the user who started this privileged copy.
bool IsTrustedUser(uid_t userID);

// pkexec clears the environment, so a launcher hands over the few variables that name its desktop and its
// user's folders, as "NAME=value" texts that each end in a zero byte. Any other variable is passed over.
std::string SessionVariables();
void AdoptSessionVariables(std::string_view variables);

// This process's environment, with the folders of `account` where one is given.
std::vector<std::string> EnvironmentFor(const std::optional<Account>& account);

}  // namespace host
