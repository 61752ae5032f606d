#include "support.h"
#include "support/user_driver.h"

using testing::ElementsAre;

namespace {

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

TEST_F(Quitting, WithoutAFinishedScreenTheRestartIsAskedAbout) {
  machine_.Write(NeedsRestart().Set(ScreenFlag::kNoFinished));
  UserDriver user(machine_);
  user.Click("Install");
  user.Click("Restart");
  user.Finish();
  EXPECT_EQ(machine_.CommandCalls("systemctl").size(), 1);
}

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
