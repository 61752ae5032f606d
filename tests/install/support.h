// What the tests of the install run share.
#pragma once

#include <gmock/gmock.h>

#include <random>

#include "support/test_machine.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Bytes that do not compress.
inline std::string Noise(size_t length, unsigned seed = 1) {
  // The seed alone decides the bytes, so equal arguments give equal contents in every run, and a
  // second file of the same length needs another seed to differ.
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

inline Bytes ForkWith(std::initializer_list<Resource> resources) {
  ResourceMap map;
  for (const Resource& resource : resources) map.Add(resource);
  return *map.Serialize();
}

inline void SetDates(const TestMachine& machine, std::string_view path, MacDate creation,
                     MacDate modification) {
  // A failed ASSERT leaves only this function: the calling test is marked as failed but carries
  // on.
  ASSERT_EQ(
      PBSetCatInfoSync(machine.Spec(path), {.creationDate = creation, .modificationDate = modification}),
      noErr);
}

inline uint16_t ModeOf(const TestMachine& machine, std::string_view path) {
  // The mask lets a test compare with a plain octal number such as 0751.
  return machine.Info(path).permissions.mode & kModePermissionBits;
}

MATCHER(Succeeded, "") {
  *result_listener << "status " << arg.status << ", " << arg.errors;
  return arg.status == 0;
}

MATCHER_P(FailedWith, text, "") {
  *result_listener << "status " << arg.status << ", " << arg.errors;
  // The status must be exactly 1, so a run that ends in any other way does not match, even if its
  // errors hold the text.
  return arg.status == 1 && arg.errors.find(text) != std::string::npos;
}
