// Puts the sample's installer on a test machine, as its bundle.
#pragma once

#include <gtest/gtest.h>

#include "support/folders.h"
#include "support/test_machine.h"

inline void MakeSample(TestMachine& machine, const std::string& options = {}) {
  machine.PutFolder("opt");
  const std::string command = "'" + (BuildFolder() / "sample/make_sample").string() + "' " + options + " '" +
                              machine.Path(TestMachine::kBundle).string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}
