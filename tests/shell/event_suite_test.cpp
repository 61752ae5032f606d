/*
 * Drives an installer with Apple events and checks the error numbers that come back and the files
 * left on the test machine. The fixture's tests run it as a process of its own, begun with Start,
 * and send to its pid through the command-line tool, AESendAndWait or a raw connection. The later
 * tests run it inside this process under a UserDriver, which lets them read its globals, such as
 * gEasyDialog and gAScriptInstall. A script's outcome is the keyErrorNumber of the reply, or the
 * send's own error when there is no reply.
 */
#include "shell/event_suite.h"

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/system/host_event_queue.h"
#include "screens/candidate_volumes.h"
#include "screens/easy_screen.h"
#include "screens/sequence.h"
#include "shell/application.h"
#include "support.h"
#include "support/user_driver.h"

using testing::ElementsAre;

namespace {

// Easy names no package and comes with an Easy install, while the other files each belong to one
// package, so the files found afterwards tell which kind of install ran and with which choices.
// Program and Samples start checked. The byte 0x8E is é in Mac Roman.
Archive ThreePackages() {
  Archive archive;
  archive.Package("Program").Checked().Package("R\x8Esum\x8Es").Package("Samples").Checked();
  return archive.File("Easy").File("Program").In({1}).File("Resumes").In({2}).File("Samples").In({3});
}

// The installer of the machine, in this process, with these events waiting for it from its start.
std::function<void()> StartedWith(TestMachine& machine, std::vector<AppleEvent> waiting) {
  // The events are owned by the returned function, but the machine is held by reference and must
  // outlive it. Queueing comes before RunInstaller, in the given order, so that the events are
  // there when the installer first looks.
  return [&machine, waiting = std::move(waiting)] {
    machine.Enter(TestMachine::kBundle);
    for (const AppleEvent& event : waiting) host::QueueEvent({event}, nullptr);
    RunInstaller();
  };
}

// A script asks the installer in this process to install, while the user's side serves its events. Its
// answer.
OSErr ScriptInstallsHere(UserDriver& user) {
  // The send blocks until it is answered, so it has a thread of its own. The flag is set after the
  // result, and the result is returned only after the join.
  std::atomic<bool> answered = false;
  OSErr result = noErr;
  std::thread script([&] {
    const Result<AppleEvent> reply =
        AESendAndWait({kInstallerSuite, kInstallEvent}, ProcessSerialNumber(getpid()));
    result = reply ? reply->GetShort(keyErrorNumber).value_or(noErr) : reply.error();
    answered = true;
  });
  // Joining without this wait would block the thread that serves the events, and the answer would
  // never come.
  user.WaitUntil([&] { return answered.load(); });
  script.join();
  return result;
}

class EventSuite : public testing::Test {
 protected:
  // The answer to the open event shows that the new process is serving events before the test goes
  // on.
  void Start(Bundle bundle) {
    machine_.Write(bundle.Wizard());
    installer_.reset(new RunningInstaller(machine_.Start(TestMachine::kBundle)));
    ASSERT_EQ(Tool("aevt oapp"), 0);
  }

  int Tool(const std::string& arguments) { return SendEvent(installer_->pid(), arguments); }

  // Folds both ways of failing into one number: the send's error, or the one in the reply. A reply
  // that carries no number counts as noErr.
  OSErr Send(const AppleEvent& event) {
    const Result<AppleEvent> reply = AESendAndWait(event, ProcessSerialNumber(installer_->pid()));
    return reply ? reply->GetShort(keyErrorNumber).value_or(noErr) : reply.error();
  }
  OSErr Send(OSType id, std::string_view text) {
    return Send(AppleEvent{kInstallerSuite, id}.PutText(keyDirectObject, text));
  }

  host::Descriptor Connect() { return ConnectToInstaller(machine_, getuid(), installer_->pid()); }

  void Quit() {
    EXPECT_EQ(Tool("aevt quit"), 0);
    EXPECT_EQ(installer_->Wait().status, 0);
  }

  TestMachine machine_;
  std::unique_ptr<RunningInstaller> installer_;
};

}  // namespace

TEST_F(EventSuite, AScriptChoosesPackagesAndANewDiskAndInstalls) {
  Start(ThreePackages());
  EXPECT_EQ(Tool("Qnbr Qnsd --text Spare"), 1);
  machine_.AddVolume("Spare");
  // Spare was refused while there was no such disk, and is accepted once it is there. The package
  // is found although the request differs from its name in case and in the last accent. Starting
  // from Program and Samples, adding Résumés and dropping Samples leaves Program and Resumes.
  for (const char* event : {"Qnud", "Qnsd --text Spare:", "Qnec --text custom", "Qnse --text RÉSUMES",
                            "Qnds --text Samples", "Qnin"}) {
    EXPECT_EQ(Tool(std::string("Qnbr ") + event), 0) << event;
  }
  Quit();
  EXPECT_THAT(machine_.List("Volumes/Spare"), ElementsAre("Program", "Resumes"));
}

TEST_F(EventSuite, AFileStandsForItsFolderAndEasyUndoesCustom) {
  machine_.Put("Games/Scores", "");
  Start(ThreePackages());
  EXPECT_EQ(Send(kEasyCustomEvent, "CUSTOM"), noErr);
  EXPECT_EQ(Send(kEasyCustomEvent, "Easy"), noErr);
  // The request names a file, and the install goes into the folder that holds it. Easy arrives
  // there without any package's file, so the earlier choice of Custom has left no trace.
  EXPECT_EQ(Send(AppleEvent{kInstallerSuite, kSelectDriveEvent}.PutFSSpec(keyDirectObject,
                                                                          machine_.Spec("Games/Scores"))),
            noErr);
  EXPECT_EQ(Tool("Qnbr Qnin"), 0);
  Quit();
  EXPECT_THAT(machine_.List("Games"), ElementsAre("Easy", "Scores"));
}

TEST_F(EventSuite, BadRequestsAreRefusedAndChangeNothing) {
  Start(ThreePackages());
  // These cover an unknown word, an unknown package, texts of 256 bytes, which is one more than a
  // length byte can count, and options that are not the bytes of a LaunchOptions. The last is an
  // event that the suite does not have.
  const struct {
    OSType id;
    std::string text;
  } kRequests[] = {{kEasyCustomEvent, "medium"},
                   {kSelectPackageEvent, "No such package"},
                   {kSelectPackageEvent, std::string(256, 'x')},
                   {kSelectDriveEvent, std::string(256, 'x')},
                   {kAutoInstallEvent, std::string(7, '\0')},
                   {kAutoInstallEvent, std::string(256, '\0')},
                   {kFinishedEvent, "from nobody's child"},
                   {"Qnxx"_os, ""}};
  for (const auto& [id, text] : kRequests) EXPECT_EQ(Send(id, text), errAEEventNotHandled) << text;
  EXPECT_EQ(Send(AppleEvent{kInstallerSuite, kProgressEvent}.PutShort(keyDirectObject, 50)),
            errAEEventNotHandled);
  // A request without its direct object has an error of its own, distinct from that of a request
  // with a bad one.
  EXPECT_EQ(Send({kInstallerSuite, kEasyCustomEvent}), errAEDescNotFound);
  // The volume is real but the folder number is meant to name no folder. The install has to fail
  // rather than fall back on the chosen disk, hence the check that Easy is absent.
  EXPECT_NE(Send(AppleEvent{kInstallerSuite, kInstallEvent}
                     .PutText(keyDirectObject, "")
                     .PutFSSpec(kInstallLocationKey, {machine_.Folder().vRefNum, 987654})),
            noErr);
  EXPECT_FALSE(machine_.Exists("Easy"));

  // A plain install still goes to the first destination as an Easy one, so no refused request has
  // altered the choices.
  EXPECT_EQ(Tool("Qnbr Qnin"), 0);
  EXPECT_TRUE(machine_.Exists("Easy"));
  Quit();
}

TEST_F(EventSuite, TheReplyToInstallCarriesItsFailure) {
  Start(Archive().File("First").FailingStop());
  // The failure is told in the reply alone: the installer lives on, and Quit still expects its
  // exit status to be 0.
  EXPECT_EQ(Tool("Qnbr Qnin"), 1);
  Quit();
  EXPECT_FALSE(machine_.Exists("First"));
}

TEST_F(EventSuite, ARunCanBeAbortedButNotChanged) {
  Start(AddEndlessLoop(Archive().File("First")));
  int installStatus = 0;
  // The tool waits for the reply, which comes when the run is over, so it needs its own thread
  // while the test sends the other events.
  std::thread install([&] { installStatus = Tool("Qnbr Qnin"); });
  EXPECT_TRUE(Eventually([&] { return machine_.Exists("running"); }));
  EXPECT_EQ(Send({kInstallerSuite, kInstallEvent}), fBsyErr);
  // Only a request that says what it is stops the run.
  EXPECT_EQ(Tool("Qnbr Abor"), 0);
  // The loop makes this file again as it goes round, so its return shows that the bare abort,
  // though answered with 0, did not stop the run.
  machine_.Remove("running");
  EXPECT_TRUE(Eventually([&] { return machine_.Exists("running"); }));
  EXPECT_EQ(Send(AppleEvent{kInstallerSuite, kAbortEvent}.PutShort(keyDirectObject, 0)), noErr);
  install.join();
  EXPECT_EQ(installStatus, 1);
  EXPECT_FALSE(machine_.Exists("First"));
  Quit();
}

TEST_F(EventSuite, ALateRequestOfAParentInstallsAtOnceWithItsTextAndDestination) {
  Bundle bundle =
      WithProbe(Archive().Code("Probe.bundle", 0, 0, kProbeParentText).File("Tool").CodeAfter({0}));
  Start(bundle);
  EXPECT_EQ(Send(AppleEvent{kInstallerSuite, kAutoInstallEvent}
                     .PutText(keyDirectObject, AsText(BytesOf(LaunchOptions())))
                     .PutText(kSublaunchTextKey, "hello")
                     .PutFSSpec(kInstallLocationKey, ItemIn(machine_.Folder("Chosen"), {}))),
            noErr);
  EXPECT_TRUE(machine_.Exists("Chosen/Tool"));
  // Quit would drop the errors, in which the probe's line stands, so the test waits for the
  // process itself.
  Tool("aevt quit");
  EXPECT_EQ(installer_->Wait().errors, "parent says hello\n");
}

TEST_F(EventSuite, AParentsRequestWithoutItsOptionsInstallsAtOnce) {
  Start(ThreePackages());
  EXPECT_EQ(Send({kInstallerSuite, kAutoInstallEvent}), noErr);
  EXPECT_TRUE(machine_.Exists("Easy"));
  Quit();
}

TEST_F(EventSuite, MalformedOversizedAndSilentPeersDoNoHarm) {
  Start(ThreePackages());
  // The descriptors stay in this vector to the end of the test, so the hundred silent connections
  // are still open while the install below is served.
  std::vector<host::Descriptor> peers(100);
  for (host::Descriptor& silent : peers) silent = Connect();

  // Each would be a request to quit, if it were whole.
  AppleEvent quit = {kCoreEventClass, kAEQuitApplication};
  const Bytes whole = host::EncodePacket({quit.PutText(keyDirectObject, "text")});
  std::vector<Bytes> packets = {whole, whole, whole};
  packets[0].front() ^= 1;
  packets[1].push_back(0);
  // The packet ends with the four bytes of "text" after a four-byte length, so the length begins
  // eight bytes before the end.
  packets[2][whole.size() - 8] = 0xFF;  // the top of the text's length
  packets.push_back(
      host::EncodePacket({quit.PutText(keyDirectObject, std::string(host::kMaxPacketSize, 'x'))}));
  // Adds every proper beginning of the packet, from the empty one to the one that lacks just its
  // last byte.
  for (size_t length = 0; length < whole.size(); ++length) packets.emplace_back(&whole[0], &whole[length]);
  for (const Bytes& packet : packets) {
    EXPECT_EQ(send(peers.emplace_back(Connect()).get(), packet.data(), packet.size(), 0), std::ssize(packet));
  }

  // An installer that had taken one of the packets for a request to quit could not answer this.
  EXPECT_EQ(Tool("Qnbr Qnin"), 0);
  EXPECT_TRUE(machine_.Exists("Easy"));
  Quit();
}

TEST(EventSuiteBesideAUser, AnInstallRequestWaitsWhileTheInstallButtonsAnswerIsOpen) {
  Archive archive;
  archive.Package("Program").Checked().File("App/program", "p").In({0, 1});
  TestMachine machine;
  machine.Write(
      Bundle(archive).Wizard().With([](InstallType& type) { type.defaultInstallChoice = kCustomChoice; }));
  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    // With 100 bytes free, even the file of one byte brings up the alert that the test waits for.
    gCandidateHdl.front().freeBytes = 100;
    gCandidateHdl.front().over4GB = false;
  });
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("not enough free space");

  const OSErr result = ScriptInstallsHere(user);
  EXPECT_EQ(result, fBsyErr);
  // Closing the alert leads back to the dialog with nothing installed, so the refused request was
  // not kept for later.
  user.Click("OK");
  EXPECT_EQ(user.Front(), gEasyDialog);
  EXPECT_FALSE(machine.Exists("App"));
}

// A parent's request at start-up decides which screens there are, so it must be the first that waits.
TEST(EventSuiteAtStartup, OnlyTheFirstWaitingRequestIsLookedAt) {
  LaunchOptions options = Silent();
  options.launchFlags.Clear(LaunchFlag::kReport);
  const AppleEvent parent =
      AppleEvent{kInstallerSuite, kAutoInstallEvent}.PutText(keyDirectObject, AsText(BytesOf(options)));
  // The open event does not count as a request, so the parent's behind it is taken at start-up.
  // The choice of Custom does count, and the parent's request is then served later, as an ordinary
  // install of what was chosen.
  const struct {
    AppleEvent first;
    bool isTaken;
  } kCases[] = {{{kCoreEventClass, kAEOpenApplication}, true},
                {AppleEvent{kInstallerSuite, kEasyCustomEvent}.PutText(keyDirectObject, "CUSTOM"), false}};
  for (const auto& [first, isTaken] : kCases) {
    TestMachine machine;
    machine.Write(Bundle(ThreePackages()).Wizard());
    UserDriver user(StartedWith(machine, {first, parent}));
    if (isTaken) {
      EXPECT_EQ(user.Finish(), 0);
      EXPECT_TRUE(machine.Exists("Easy"));
    } else {
      // Samples is the last file of the archive, so once it is there, Easy would have been there
      // too.
      user.WaitUntil([&] { return machine.Exists("Samples"); });  // a Custom install, as asked first
      EXPECT_FALSE(machine.Exists("Easy"));
    }
    EXPECT_EQ(gIsSubInstaller, isTaken);
  }
}

// A parent's request at start-up that could not be carried out still makes the run the parent's.
TEST(EventSuiteAtStartup, ARefusedRequestOfAParentStillHandsTheRunToIt) {
  TestMachine machine;
  // The first has options of a wrong size, the second good options but a folder number meant to
  // name no folder. Both leave the dialog open with gAScriptInstall set and gIsSubInstaller clear.
  const AppleEvent kRefused[] = {
      AppleEvent{kInstallerSuite, kAutoInstallEvent}.PutText(keyDirectObject, std::string(7, '\0')),
      AppleEvent{kInstallerSuite, kAutoInstallEvent}
          .PutText(keyDirectObject, AsText(BytesOf(LaunchOptions())))
          .PutFSSpec(kInstallLocationKey, {machine.Folder().vRefNum, 987654})};
  for (const AppleEvent& parent : kRefused) {
    machine.Write(Bundle(ThreePackages()).Wizard());
    UserDriver user(StartedWith(machine, {parent}));
    user.Settle();
    EXPECT_EQ(user.Front(), gEasyDialog);
    EXPECT_TRUE(gAScriptInstall);
    EXPECT_FALSE(gIsSubInstaller);
  }
}

// Once an install that an event asked for is over, the installer is the user's again.
TEST(EventSuiteAtStartup, AnInstallThatAnEventAsksForEndsTheParentsHold) {
  TestMachine machine;
  machine.Write(Bundle(ThreePackages()).Wizard());
  const AppleEvent parent = AppleEvent{kInstallerSuite, kAutoInstallEvent}.PutText(
      keyDirectObject, AsText(BytesOf(LaunchOptions())));
  // These options leave the dialog on the screen and the parent's hold in place, which the
  // script's install below then ends.
  UserDriver user(StartedWith(machine, {parent}));
  user.Settle();
  ASSERT_EQ(user.Front(), gEasyDialog);
  EXPECT_TRUE(gAScriptInstall);

  const OSErr result = ScriptInstallsHere(user);
  EXPECT_EQ(result, noErr);
  EXPECT_TRUE(machine.Exists("Easy"));
  EXPECT_FALSE(gAScriptInstall);
}
