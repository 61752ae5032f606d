/*
 * Plays two processes with no host process behind them, and turns the events that matter to them
 * into host commands. A restart for the login window waits for systemctl; a document for the
 * Finder goes to xdg-open without waiting. Whether there is a Finder is worked out anew for each
 * listing and event.
 */
#include "platform/system/host_desktop_processes.h"

#include "platform/core/host_environment.h"
#include "platform/files/aliases.h"
#include "platform/files/names.h"
#include "platform/system/host_commands.h"

namespace host {
namespace {

// No host process has a negative ID.
constexpr ProcessSerialNumber kLoginWindow{-1};
constexpr ProcessSerialNumber kFinder{-2};

constexpr std::string_view kOpenCommand = "xdg-open";

bool HasFinder() {
  const bool hasDesktop = !Variable("DISPLAY").empty() || !Variable("WAYLAND_DISPLAY").empty();
  return hasDesktop && FindCommand(kOpenCommand);
}

// A command that cannot be run gives its own error, and one that ends with a status other than 0
// gives permErr.
OSErr Restart() {
  const Result<int> status = RunCommand("systemctl", {"reboot"});
  if (!status) return status.error();
  return *status == 0 ? noErr : permErr;
}

OSErr OpenDocument(const AppleEvent& event) {
  const Result<Bytes> alias = event.GetAlias(keyDirectObject);
  if (!alias) return alias.error();
  const Result<FSSpec> item = ResolveAlias(*alias);
  if (!item) return item.error();
  const Result<std::string> path = FSRefMakePath(*item);
  if (!path) return path.error();
  return StartCommand(kOpenCommand, {*path});
}

}  // namespace

std::vector<ProcessInfoRec> DesktopProcesses() {
  std::vector<ProcessInfoRec> processes = {
      {kLoginWindow, "loginwindow", kApplicationType, kLoginWindowSignature}};
  if (HasFinder()) processes.push_back({kFinder, "Finder", kFinderType, kFinderSignature});
  return processes;
}

// Goes by the number alone: it holds for the Finder's even where there is no Finder, and an event
// sent there then gets procNotFound.
bool IsDesktopProcess(ProcessSerialNumber process) { return process == kLoginWindow || process == kFinder; }

// Any other event is delivered and has no effect: the host's file managers watch their folders themselves.
OSErr SendToDesktopProcess(const AppleEvent& event, ProcessSerialNumber process) {
  if (process == kFinder && !HasFinder()) return procNotFound;
  if (event.eventClass != kCoreEventClass) return noErr;
  if (process == kLoginWindow && event.eventID == kAERestart) return Restart();
  if (process == kFinder && event.eventID == kAEOpenDocuments) return OpenDocument(event);
  return noErr;
}

}  // namespace host
