// For tests that fork the installer from this process, which then takes this process's state along: they need
// a process in which no window has been opened yet, such as the one that ctest gives each test. In a process
// that others have used already they are skipped, with a word on how to run them.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/host_qt.h"

class InAProcessOfItsOwn : public testing::Test {
 protected:
  void SetUp() override {
    if (!host::IsQtStarted()) return;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    GTEST_SKIP() << "This test forks the installer, and an earlier test has opened windows in this process. "
                    "Run it in a process of its own: --gtest_filter="
                 << test.test_suite_name() << "." << test.name();
  }
};
