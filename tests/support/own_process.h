// For tests that need a process in which no window has been opened yet, such as the one that ctest gives each
// test: those that fork the installer, which then takes this process's state along, and those that run with
// no display at all. In a process that others have used already they are skipped, with a word on how to run
// them.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/host_qt.h"

// Skips the running test, saying `why` and how to run it alone, once a window has been opened in this
// process.
#define SKIP_ONCE_WINDOWS_WERE_OPENED(why)                                                                  \
  do {                                                                                                      \
    if (host::IsQtStarted()) {                                                                              \
      const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();               \
      GTEST_SKIP() << (why) << " Run it in a process of its own: --gtest_filter=" << test.test_suite_name() \
                   << "." << test.name();                                                                   \
    }                                                                                                       \
  } while (false)

class InAProcessOfItsOwn : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_ONCE_WINDOWS_WERE_OPENED(
        "This test forks the installer, and an earlier test has opened windows in this "
        "process.");
  }
};

// A test without a display, which an earlier test's windows would give it.
class WithNoDisplay : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_ONCE_WINDOWS_WERE_OPENED("An earlier test has opened windows in this process.");
  }
};
