// What the tests of the shell share.
#pragma once

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <thread>

#include "actions/launch_options.h"
#include "platform/system/host_event_socket.h"
#include "plugin/probe.h"
#include "support/folders.h"
#include "support/form_writer.h"
#include "support/test_machine.h"

inline Bundle& AddProbe(Bundle& bundle, const std::string& name = "Probe.bundle") {
  return bundle.Copy("PlugIns/" + name, BuildFolder() / "plug-ins/Probe.bundle");
}

inline Bundle WithProbe(Bundle bundle) { return AddProbe(bundle); }

inline Bundle WithLicense(Bundle bundle) {
  return bundle.File("Resources/Docs/License.txt", "Terms").Resource("TEXT"_os, 600, "\4Docs");
}

// For a child that shows nothing, starts by itself and reports.
inline LaunchOptions Silent() {
  LaunchOptions options = {.screenFlags = {}};
  for (const auto flag : {LaunchFlag::kIsInstaller, LaunchFlag::kWait, LaunchFlag::kReport}) {
    options.launchFlags.Set(flag);
  }
  options.screenFlags.Set(LaunchScreen::kProgressInParent);
  options.flowFlags.Set(LaunchFlow::kNoEasyCustom);
  options.flowFlags.Set(LaunchFlow::kNoFinished);
  return options;
}

// Launches "Child.app" between two files.
inline Archive Parent(const LaunchOptions& options = Silent()) {
  return Archive()
      .File("Before")
      .SubLaunch("Child.app", BytesOf(options))
      .Target(TargetKind::kFolder)
      .File("After");
}

constexpr std::string_view kStartupFormText = "Register before you begin";

// Asks for the registration at start-up, which, like the splash screen, is for a user who opened the
// installer. Nobody answers it without a display, and its text goes to standard error.
inline Bundle WithStartupForm(Bundle bundle, std::optional<bool> launchOverride = {}) {
  ResourceMap resources;
  Form(300, 100)
      .Text({20, 20, 260, 16}, kStartupFormText)
      .Button({200, 60, 80, 26}, "Later", Behavior::kCancel)
      .Default()
      .AddTo(resources, 5000);
  AddFormLayout(resources, 1, {{5000}});
  AddDestinations(resources, {{.mailTo = "to", .mailFrom = "from", .mailSubject = "Hi"}});
  bundle.Resources(resources).Set(FlowFlag::kOfferRegistration);
  bundle.With([](InstallType& settings) {
    settings.formTiming = FormTiming::kAtStartup;
    settings.formLayoutID = 1;
  });
  if (launchOverride) bundle.Resource("lffo"_os, 5000, std::string(1, *launchOverride ? '\1' : '\0'));
  return bundle;
}

// False when it has not come true within a minute.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Makes the file "running" at the top of the machine, and goes on until the run is stopped.
inline Archive& AddEndlessLoop(Archive& archive) {
  constexpr uint16_t kLoop = 77;
  return archive.Script(": >\"$QUENNELBRY_ROOT/running\"; sleep 0.02").ID(kLoop).GoTo(kLoop);
}

// The exit status of the real tool. `arguments` is for the shell.
inline int SendEvent(pid_t target, const std::string& arguments) {
  const std::string tool = "'" + (BuildFolder() / "send-event").string() + "' ";
  return WEXITSTATUS(std::system((tool + std::to_string(target) + " " + arguments).c_str()));
}

// A bare connection to an installer in the session of `user`.
inline host::Descriptor ConnectToInstaller(const TestMachine& machine, uid_t user, pid_t installer) {
  const std::string path = machine.Path(".quennelbry-events-" + std::to_string(user) + "/" +
                                        std::to_string(installer) + ".socket");
  sockaddr_un address = {.sun_family = AF_UNIX};
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  host::Descriptor socket = host::NewEventSocket();
  EXPECT_EQ(connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return socket;
}
