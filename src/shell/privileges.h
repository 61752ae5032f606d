// Administrator rights: the relaunch that obtains them, and laying them aside for the user's own things.
#pragma once

#include <type_traits>

#include "platform/files/folders.h"
#include "platform/system/processes.h"

extern bool gIsAdminUser;
extern bool gDoKillRights;  // this process is the privileged copy that the user's launch started

// Does what the settings ask for. When it has started a privileged copy, this one quits without returning.
OSErr DoAuthorization();
void KillRights();

// Whether that process runs the same executable as this one, as the launcher of a privileged copy does.
bool IsOwnCopy(ProcessSerialNumber process);

// A privileged installer acts as the console user while one of these lives; for any other it does nothing.
// They nest. After an `error()` the process is still root, and the user's work must be left undone.
class [[nodiscard]] ConsoleUserScope {
 public:
  ConsoleUserScope();
  ConsoleUserScope(const ConsoleUserScope&) = delete;
  ConsoleUserScope& operator=(const ConsoleUserScope&) = delete;
  ~ConsoleUserScope();

  OSErr error() const { return error_; }

 private:
  bool switched_ = false;
  OSErr error_ = noErr;
};

// Does `work`, which returns an `OSErr` or a `Result`, as the console user, or not at all.
template <typename Work>
std::invoke_result_t<Work> AsConsoleUser(Work work) {
  const ConsoleUserScope user;
  if (user.error() == noErr) return work();
  if constexpr (std::is_integral_v<std::invoke_result_t<Work>>) {
    return user.error();
  } else {
    return Failure(user.error());
  }
}

// A folder of the console user's domain.
Result<FolderID> FindUserFolder(OSType type, FolderCreation creation);

// Whether a file can be created in the folder.
bool HaveWriteAccess(FolderID folder);

// The running bundle's folder.
Result<FSSpec> GetBundleFSSpec();
