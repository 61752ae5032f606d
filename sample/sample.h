// The parts of the sample's installer.
#pragma once

#include "support/bundle_writer.h"
#include "support/folders.h"

enum class Attendance { kWizard, kUnattended };

// In the order of the list.
enum SamplePackage {
  kEasy,
  kProgram,
  kTables,
  kVegetables,
  kHerbs,
  kFruit,
  kOrchard,
  kBerries,
  kMoonCalendar,
  kAboveUnits,
  kMetric,
  kImperial,
  kBelowUnits,
  kLabels,
  kLabelsInFrench,
  kProgramOnly,
};

constexpr int kFrench = 1;  // the number of the language

// The unique IDs of the entries that are translated.
enum SampleEntry : uint16_t { kShortcutQuestion = 1, kJarLabel, kPacketLabel, kRowLabel };

inline std::filesystem::path SampleFolder() { return SourceFolder() / "sample"; }

// Those of the .res files that lie directly in the folder.
ResourceMap CompileFolder(const std::filesystem::path& folder);

Bundle AlmanacInstaller(Attendance attendance);
void AddFrench(Bundle& installer);
void AddRegistration(Bundle& installer);
