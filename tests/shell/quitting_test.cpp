#include "platform/system/host_event_queue.h"
#include "support.h"
#include "support/own_process.h"
#include "support/user_driver.h"

using testing::ElementsAre;

namespace {

constexpr int kFastClock = 200;

class Quitting : public testing::Test {
 protected:
  Quitting() { machine_.AddCommand("systemctl"); }

  static Bundle NeedsRestart() {
    return Bundle(Archive().File("Driver").Option(FileOption::kRestartItem)).Wizard();
  }

  TestMachine machine_;
};

}  // namespace

TEST_F(Quitting, RestartOnTheFinishedScreenReachesTheLoginWindow) {
  machine_.Write(NeedsRestart());
  UserDriver user(machine_);
  user.Click("Install");
  user.Click("Restart");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_THAT(machine_.CommandCalls("systemctl"), ElementsAre(ElementsAre("reboot")));
}

struct RestartQuestion {
  const char* name;
  bool easyScreen;
  bool mustRestart;
  const char* answer;
  size_t restarts;
};

class QuittingWithoutAFinishedScreen : public Quitting,
                                       public testing::WithParamInterface<RestartQuestion> {};

// Without the Easy/Custom screen the install starts by itself, and the question must still speak of a
// restart, since its first button restarts.
TEST_P(QuittingWithoutAFinishedScreen, AsksAboutTheRestart) {
  const RestartQuestion& test = GetParam();
  Bundle bundle = NeedsRestart().Set(ScreenFlag::kNoFinished);
  if (!test.easyScreen) bundle.Set(ScreenFlag::kNoEasyCustom);
  machine_.Write(test.mustRestart ? bundle.Set(FlowFlag::kRestartWording) : bundle);
  UserDriver user(machine_);
  if (test.easyScreen) user.Click("Install");
  user.WaitFor(test.mustRestart ? "must now be restarted" : "must be restarted");
  user.Screenshot(std::string("restart-question-") + test.name);
  user.Click(test.answer);
  user.Finish();
  EXPECT_EQ(machine_.CommandCalls("systemctl").size(), test.restarts);
}

INSTANTIATE_TEST_SUITE_P(
    , QuittingWithoutAFinishedScreen,
    testing::Values(RestartQuestion{"Restart", true, false, "Restart", 1},
                    RestartQuestion{"Quit", true, false, "Quit", 0},
                    RestartQuestion{"RestartWithoutTheEasyScreen", false, false, "Restart", 1},
                    RestartQuestion{"QuitWithoutTheEasyScreen", false, false, "Quit", 0},
                    RestartQuestion{"MustRestartWithoutTheEasyScreen", false, true, "Restart", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quitting, NobodyIsThereToWantARestart) {
  for (const bool mustRestart : {false, true}) {
    Bundle bundle = NeedsRestart().Set(OptionBit::kUnattended);
    EXPECT_EQ(machine_.Install(mustRestart ? bundle.Set(FlowFlag::kRestartWording) : bundle).status, 0);
    EXPECT_THAT(machine_.CommandCalls("systemctl"), ElementsAre()) << mustRestart;
  }
}

TEST_F(Quitting, InsteadOfRestartingLeavesTheMachineAlone) {
  machine_.Write(NeedsRestart());
  UserDriver user(machine_);
  user.Click("Install");
  user.WaitFor("Restart");
  user.CloseWindow();
  user.Finish();
  EXPECT_THAT(machine_.CommandCalls("systemctl"), ElementsAre());
}

TEST_F(Quitting, DuringARunAsksFirstAndRollsBack) {
  machine_.Write(Bundle(AddEndlessLoop(Archive().File("Tool"))).Wizard());
  UserDriver user(machine_);
  user.Click("Install");
  user.WaitUntil([&] { return machine_.Exists("running"); });
  user.CloseWindow();
  user.WaitFor("Continue");
  user.Click("Stop");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_FALSE(machine_.Exists("Tool"));
}

// The clock that speeds up these runs is set in an installer forked from this process.
class QuittingOnAFastClock : public InAProcessOfItsOwn {
 protected:
  QuittingOnAFastClock() { machine_.AddCommand("systemctl"); }

  TestMachine machine_;
};

TEST_F(QuittingOnAFastClock, WithNoDisplayAScreenDoesNotWaitForEver) {
  const Bundle tool(Archive().File("Tool"));
  const struct {
    const char* name;
    Bundle bundle;
    int status;
    bool installs;
  } kCases[] = {{"wizard", Bundle(tool).Wizard(), 0, false},
                {"unattended, with a licence", WithLicense(tool), 1, false},
                {"only the finished screen", Bundle(tool).Wizard().Set(ScreenFlag::kNoEasyCustom), 0, true}};
  for (const auto& test : kCases) {
    const RunResult run = machine_.Install(test.bundle, {.clockRate = kFastClock});
    EXPECT_EQ(run.status, test.status) << test.name;
    EXPECT_EQ(machine_.Exists("Tool"), test.installs) << test.name;
    EXPECT_EQ(run.errors.find("no display") == std::string::npos, test.installs) << test.name << run.errors;
  }
}

TEST_F(QuittingOnAFastClock, IsLeftToAScriptThatHasSpoken) {
  machine_.Write(Bundle(Archive().File("Tool")).Wizard());
  const auto speak = [] { host::QueueEvent({{kCoreEventClass, kAEOpenApplication}}, nullptr); };
  RunningInstaller installer =
      machine_.Start(TestMachine::kBundle, {.clockRate = kFastClock, .prepare = speak});
  ASSERT_EQ(SendEvent(installer.pid(), "aevt oapp"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::chrono::minutes(2)) / kFastClock);
  EXPECT_EQ(SendEvent(installer.pid(), "Qnbr Qnin"), 0);
  EXPECT_EQ(SendEvent(installer.pid(), "aevt quit"), 0);
  EXPECT_EQ(installer.Wait().errors, "");
}
