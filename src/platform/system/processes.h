// The running programs: those that speak our Apple events, those that this one launched, the login window
// and, on a desktop, the Finder. No other process of the host is listed or touched; the one that launched
// this process is only described.
#pragma once

#include "platform/files/fsspec.h"

enum class ProcessSerialNumber : int32_t {};  // a host process has its process ID
constexpr ProcessSerialNumber kNoProcess{};

constexpr OSType kApplicationType = "APPL"_os;
constexpr OSType kUnknownSignature = "????"_os;
constexpr OSType kFinderType = "FNDR"_os;
constexpr OSType kFinderSignature = "MACS"_os;
constexpr OSType kDockSignature = "dock"_os;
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
  FSSpec processAppSpec;  // the executable
};

ProcessSerialNumber GetCurrentProcess();

// The process that started this one: the program that launched it with our events, else its parent on the
// host, past programs that only start others. A file manager of the desktop is described as the Finder; its
// docks, panels and the session's launchers as the Dock. kNoProcess when the parent cannot be read.
ProcessSerialNumber GetLauncher();

// Who opened this program: its launcher, or, in a successor, whoever opened the program that it carries on
// for, as that program saw it, even once it has ended. `GetProcessInformation` describes it.
ProcessSerialNumber GetOpener();

// Those that run at this moment, this one among them.
std::vector<ProcessInfoRec> GetProcessList();

// Of a process of the list, or of the launcher or the opener. procNotFound once the process has ended, save
// for the opener of a successor, which is described as its launcher saw it.
Result<ProcessInfoRec> GetProcessInformation(ProcessSerialNumber process);

// Asks the process to raise its windows.
OSErr SetFrontProcess(ProcessSerialNumber process);

// Starts an executable, or that of a bundle, and does not wait for it.
Result<ProcessSerialNumber> LaunchApplication(const FSSpec& application);

// How a program that this process launches stands to it.
enum class LaunchRole {
  kProgram,    // of its own
  kSuccessor,  // a copy of this program that carries on its work in its place
};

// The same for a program that speaks our Apple events. What is sent to it before this process next looks for
// events is waiting when that one first looks.
Result<ProcessSerialNumber> LSOpenApplication(const FSSpec& application,
                                              LaunchRole role = LaunchRole::kProgram);

// Whether a process that this one launched has ended, and with the exit status 0.
bool ProcessSucceeded(ProcessSerialNumber process);

// The kind of processor, as "uname -m" prints it.
std::string GetMachineName();
