// The programs that this process has launched, and the one that launched it.
//
// A program that speaks our events gets a connection to its launcher as its standard input, which even pkexec
// passes on. The launcher sends its session's variables, then, to a successor, who opened the launcher, then
// any events, then a release; the program answers that it runs, and does not look at its events before the
// release.
#pragma once

#include <sys/types.h>

#include "platform/system/host_event_socket.h"

namespace host {

struct Launch {
  pid_t pid = 0;
  std::string executable;
  std::shared_ptr<Connection> channel;  // null for a plain program
  bool released = false;
};

// Those that still run.
const std::vector<Launch>& Launches();
const Launch* FindLaunch(ProcessSerialNumber process);

// Whether it has ended with the exit status 0.
bool LaunchSucceeded(ProcessSerialNumber process);

// A successor, which carries on in this process's place, is sent `opener`: an event of the layer's class with
// the ID `kOpenerEvent`, which tells who opened this process.
constexpr OSType kOpenerEvent = "opnr"_os;

Result<ProcessSerialNumber> LaunchPlain(const std::string& executable);
Result<ProcessSerialNumber> LaunchWithChannel(const std::string& executable,
                                              const std::optional<AppleEvent>& opener = {});

// By way of `gate`, a command that asks the user and then becomes the executable. Gives the gate's exit
// status when it ends first.
struct GatedLaunch {
  ProcessSerialNumber process = kNoProcess;
  int exitStatus = 0;
};
Result<GatedLaunch> LaunchThrough(const std::string& gate, const std::string& executable,
                                  const std::function<void()>& whileWaiting,
                                  const std::optional<AppleEvent>& opener = {});

void ReleaseLaunches();

// Takes up the connection to this process's launcher, if it has one, and waits for the release.
void MeetLauncher();
const std::shared_ptr<Connection>& LauncherChannel();
// In a successor, what its launcher sent as `opener`.
const std::optional<AppleEvent>& LaunchersOpener();

}  // namespace host
