/*
 * Starts programs, keeps track of them, and plays the launched program's side of the same
 * exchange. The launcher makes a socket pair, gives one end to the child as its standard input and
 * sends the session's variables at once; ReleaseLaunches later ends the child's wait. In the
 * child, MeetLauncher takes up that end, reports that it runs and reads until the release.
 * Remember puts a launch into gLaunches, and Launches drops those that have ended, so lookups go
 * through it.
 */
#include "platform/system/host_launches.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "platform/core/scope_exit.h"
#include "platform/system/host_event_queue.h"
#include "platform/system/host_spawn.h"
#include "platform/system/host_users.h"

namespace host {
namespace {

constexpr OSType kSessionEvent = "sess"_os;
// LaunchThrough waits for this one. After LaunchWithChannel it is read like any other packet, and
// QueueEvent drops it.
constexpr OSType kRunningEvent = "runs"_os;
constexpr OSType kReleaseEvent = "rels"_os;

constexpr int kReleaseWaitMilliseconds = 5000;
constexpr int kGatePollMilliseconds = 20;

std::vector<Launch> gLaunches;
std::set<ProcessSerialNumber> gSucceeded;
std::shared_ptr<Connection> gLauncherChannel;
std::optional<AppleEvent> gLaunchersOpener;

bool IsLayerEvent(const AppleEvent& event, OSType eventID) {
  return event.eventClass == kLayerEventClass && event.eventID == eventID;
}

Result<Launch> StartWithChannel(std::vector<std::string> arguments, const std::optional<AppleEvent>& opener) {
  auto [ours, theirs] = NewEventSocketPair();
  if (!ours) return Failure(tmfoErr);
  // The executable is the last argument with or without a gate before it. It has to be copied
  // here, before the arguments are moved away.
  Launch launch = {.executable = arguments.back()};
  const Result<pid_t> child = Spawn({.arguments = std::move(arguments), .input = theirs.get()});
  if (!child) return child.failure();

  launch.pid = *child;
  launch.channel = std::make_shared<Connection>(std::move(ours), ProcessSerialNumber(*child));
  // The child need not be reading yet: the packets wait in the socket. This process's copy of the
  // child's end closes on return, so the child's end can be noticed on the channel.
  launch.channel->Send(
      {AppleEvent{kLayerEventClass, kSessionEvent}.PutText(keyDirectObject, SessionVariables())});
  if (opener) launch.channel->Send({*opener});
  return launch;
}

ProcessSerialNumber Remember(const Launch& launch) {
  if (launch.channel) ListenTo(launch.channel);
  gLaunches.push_back(launch);
  return ProcessSerialNumber(launch.pid);
}

}  // namespace

const std::vector<Launch>& Launches() {
  // A wait status of 0 means an exit with status 0 and no signal. It is noted before the launch is
  // forgotten, because nothing else keeps it.
  std::erase_if(gLaunches, [](const Launch& launch) {
    const std::optional<int> status = HasEnded(launch.pid);
    if (status == 0) gSucceeded.insert(ProcessSerialNumber(launch.pid));
    return status.has_value();
  });
  return gLaunches;
}

// The pointer leads into gLaunches and holds only until a launch is added or removed.
const Launch* FindLaunch(ProcessSerialNumber process) {
  for (const Launch& launch : Launches()) {
    if (ProcessSerialNumber(launch.pid) == process) return &launch;
  }
  return nullptr;
}

bool LaunchSucceeded(ProcessSerialNumber process) {
  // The order matters: FindLaunch brings gSucceeded up to date before it is searched.
  return !FindLaunch(process) && gSucceeded.contains(process);
}

Result<ProcessSerialNumber> LaunchPlain(const std::string& executable) {
  const Result<pid_t> child = Spawn({.arguments = {executable}});
  if (!child) return child.failure();
  return Remember({.pid = *child, .executable = executable});
}

Result<ProcessSerialNumber> LaunchWithChannel(const std::string& executable,
                                              const std::optional<AppleEvent>& opener) {
  const Result<Launch> launch = StartWithChannel({executable}, opener);
  if (!launch) return launch.failure();
  return Remember(*launch);
}

Result<GatedLaunch> LaunchThrough(const std::string& gate, const std::string& executable,
                                  const std::function<void()>& whileWaiting,
                                  const std::optional<AppleEvent>& opener) {
  const Result<Launch> launch = StartWithChannel({gate, executable}, opener);
  if (!launch) return launch.failure();
  // Should whileWaiting throw, the gate is ended, so its question does not stay on the screen with
  // nobody waiting for the answer.
  ScopeExit withdrawQuestion([&] { kill(launch->pid, SIGTERM); });
  while (!launch->channel->Receive(kGatePollMilliseconds)) {
    if (const std::optional<int> status = HasEnded(launch->pid)) {
      withdrawQuestion.Dismiss();
      // The wait status has to be unpacked: an exit with 126 arrives as 32256 and gives 126, while
      // an end by a signal gives EXIT_FAILURE. The process stays kNoProcess.
      return GatedLaunch{.exitStatus = WIFEXITED(*status) ? WEXITSTATUS(*status) : EXIT_FAILURE};
    }
    whileWaiting();
  }
  withdrawQuestion.Dismiss();
  return GatedLaunch{.process = Remember(*launch)};
}

void ReleaseLaunches() {
  for (Launch& launch : gLaunches) {
    // The exchange lets each launch be released once, although Poll calls this every time. Until
    // that next poll, the launcher can still send events that the program is to find at its start.
    if (launch.channel && !std::exchange(launch.released, true)) {
      launch.channel->Send({{kLayerEventClass, kReleaseEvent}});
    }
  }
}

void MeetLauncher() {
  if (!IsEventSocket(STDIN_FILENO)) return;
  gLauncherChannel = Connection::WithTrustedPeer(Descriptor(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)));
  // Programs started from here on inherit /dev/null and not the launcher's connection, which lives
  // on in the duplicate alone.
  dup2(Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC)).get(), STDIN_FILENO);
  if (!gLauncherChannel) return;
  // pkexec asks for a signal at its parent's end, but a privileged copy is meant to outlive its launcher.
  prctl(PR_SET_PDEATHSIG, 0);

  gLauncherChannel->Send({{kLayerEventClass, kRunningEvent}});
  // The time limit is for each packet, not for the whole exchange. When it runs out, or the
  // launcher ends, the program carries on without a release.
  while (std::optional<Packet> packet = gLauncherChannel->Receive(kReleaseWaitMilliseconds)) {
    if (IsLayerEvent(packet->event, kReleaseEvent)) break;
    if (IsLayerEvent(packet->event, kSessionEvent)) {
      AdoptSessionVariables(packet->event.GetText(keyDirectObject).value_or({}));
    } else if (IsLayerEvent(packet->event, kOpenerEvent)) {
      gLaunchersOpener = std::move(packet->event);
    } else {
      QueueEvent(std::move(*packet), gLauncherChannel);
    }
  }
  // What the launcher sends after the release is read by Poll.
  ListenTo(gLauncherChannel);
}

const std::shared_ptr<Connection>& LauncherChannel() { return gLauncherChannel; }

const std::optional<AppleEvent>& LaunchersOpener() { return gLaunchersOpener; }

}  // namespace host
