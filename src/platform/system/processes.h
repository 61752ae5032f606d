// The running programs: those that speak our Apple events, those that this one launched, the login window
// and, on a desktop, the Finder. No other process of the host is listed or touched.
#pragma once

#include "platform/files/file_spec.h"

enum class ProcessSerialNumber : int32_t {};  // a host process has its process ID
constexpr ProcessSerialNumber kNoProcess{};

constexpr OSType kApplicationType = "APPL"_os;
constexpr OSType kUnknownSignature = "????"_os;
constexpr OSType kFinderType = "FNDR"_os;
constexpr OSType kFinderSignature = "MACS"_os;
constexpr OSType kLoginWindowSignature = "lgnw"_os;

struct ProcessInfoRec {
  bool Is(OSType type, OSType signature) const {
    return processType == type && processSignature == signature;
  }
  bool IsFinder() const { return Is(kFinderType, kFinderSignature); }

  ProcessSerialNumber processNumber = kNoProcess;
  Str31 processName;
  OSType processType = kApplicationType;
  OSType processSignature = kUnknownSignature;
  bool isBackgroundOnly = false;
  // The Finder, for a program that none of the listed ones started.
  ProcessSerialNumber processLauncher = kNoProcess;
  FSSpec processAppSpec;  // the executable
};

ProcessSerialNumber GetCurrentProcess();

// Those that run at this moment, this one among them.
std::vector<ProcessInfoRec> GetProcessList();

// procNotFound once the process has ended.
Result<ProcessInfoRec> GetProcessInformation(ProcessSerialNumber process);

// Asks the process to raise its windows.
OSErr SetFrontProcess(ProcessSerialNumber process);

// Starts an executable, or that of a bundle, and does not wait for it. It can be sent events at once.
Result<ProcessSerialNumber> LaunchApplication(const FSSpec& application);
