#include "platform/system/apple_events.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/scope_exit.h"
#include "support/test_machine.h"

namespace {

constexpr OSType kSuite = "test"_os;
constexpr OSType kRequest = "reqs"_os;

// Until the handler has run once.
[[noreturn]] void ReceiveOneRequest(const std::filesystem::path& record) {
  AEStartReceiving();
  bool done = false;
  AEInstallEventHandler(kSuite, kRequest, [&](const AppleEvent& event, AppleEvent&) {
    std::ofstream(record) << event.GetText(keyDirectObject).value_or("?") << " from "
                          << int32_t(event.sender);
    done = true;
    return noErr;
  });
  for (EventRecord event; !done;) {
    if (WaitNextEvent(highLevelEventMask, event, 60)) AEProcessAppleEvent(event);
  }
  _exit(0);
}

// As a launcher does for the copy of itself that it has just started: the event that waits for this process
// goes on to the copy, and the launcher learns whom to pass the copy's reports to. The host vouches for the
// sender, so the copy sees the event come from the launcher.
TEST(AppleEvents, AWaitingEventIsPassedOnAsItCame) {
  TestMachine machine;
  Bundle().WriteTo(machine.Path("opt/Program.app"));
  const std::filesystem::path record = machine.Path("received");
  RunningInstaller receiver =
      machine.Start("opt/Program.app", {.prepare = [&] { ReceiveOneRequest(record); }});
  const auto copy = ProcessSerialNumber(receiver.pid());
  for (int tries = 0; !GetProcessInformation(copy); ++tries) {
    ASSERT_LT(tries, 1000) << "the copy never entered the process list";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  AEStartReceiving();  // only now: a child forked from a receiving process does not enter the list as itself
  const ScopeExit stopReceiving(AEStopReceiving);  // as the program does, while the layer is still whole
  EXPECT_EQ(AEForwardWaitingEvent(kSuite, kRequest, copy), kNoProcess);

  const ProcessSerialNumber self = GetCurrentProcess();
  RunningInstaller sender = machine.Start("opt/Program.app", {.prepare = [=] {
                                            AppleEvent request = {.eventClass = kSuite, .eventID = kRequest};
                                            request.PutText(keyDirectObject, "hello");
                                            _exit(AESend(request, self) == noErr ? 0 : 1);
                                          }});
  const auto from = ProcessSerialNumber(sender.pid());
  EXPECT_EQ(sender.Wait().status, 0);

  // Looking at the other events lets the request in, and leaves it waiting.
  ProcessSerialNumber forwardedFrom = kNoProcess;
  for (int tries = 0; forwardedFrom == kNoProcess && tries < 500; ++tries) {
    EventRecord event;
    WaitNextEvent(updateMask, event, 1);
    forwardedFrom = AEForwardWaitingEvent(kSuite, kRequest, copy);
  }
  EXPECT_EQ(forwardedFrom, from);
  EXPECT_EQ(receiver.Wait().status, 0);
  EXPECT_EQ(machine.Read("received"), "hello from " + std::to_string(getpid()));
  EXPECT_EQ(AEForwardWaitingEvent(kSuite, kRequest, copy), kNoProcess);
}

}  // namespace
