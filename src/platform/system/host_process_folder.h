// The private folder in which the programs of one user's session find each other. Each has two entries
// there: the socket "PID.socket", and the file "PID", which holds the path of its executable and is locked
// for as long as it runs. The last to leave removes the folder.
#pragma once

#include <sys/types.h>

#include "platform/system/host_event_socket.h"

namespace host {

// This process's entries.
class Registration {
 public:
  // Null when the folder cannot be made, or is not private.
  static std::unique_ptr<Registration> Create();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration();

  // The next connection that is waiting; an empty descriptor when there is none.
  Descriptor Accept() const;

 private:
  Registration() = default;
  bool Enter();

  std::string path_;
  Descriptor folder_;
  Descriptor record_;
  Descriptor listener_;
};

std::vector<pid_t> RegisteredProcesses();

// For these two, root looks in every user's folder.
std::optional<std::string> RegisteredExecutable(pid_t process);
std::shared_ptr<Connection> ConnectTo(pid_t process);

}  // namespace host
