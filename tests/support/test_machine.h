// A machine in a folder of its own, which is QUENNELBRY_ROOT for this process and its children while the
// object lives. Paths are relative to that folder: "opt/App/Read Me", "Volumes/Disk 2/Installer.data".
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/files/catalog.h"
#include "support/bundle_writer.h"

// What tests look at in a mode and in a resource's attributes.
constexpr uint16_t kModePermissionBits = 07777;
constexpr uint8_t resProtected = 0x08;

struct RunResult {
  int status = 0;      // the exit status, or 128 plus the signal that ended it
  std::string errors;  // standard error
  int fileCalls = 0;   // how many it made; counted only in a forked run
};

struct RunOptions {
  std::string display;  // that of a `RealDisplay`; without one, nobody sees the windows
  // A program of the machine, such as "usr/bin/nautilus", that is given the path of the bundle's executable
  // to start. Without one the installer is a child of this process, a program that merely runs it.
  std::string launcher;

  // Calls `RunInstaller` in a child of this process, which must not have opened a window, in place of running
  // the bundle's executable. The options below imply it.
  bool forked = false;
  int failFileCall = 0;  // from 1
  OSErr failWith = ioErr;
  int clockRate = 1;              // the clock runs this many times as fast
  std::function<void()> prepare;  // runs in the child first
};

// An installer at work. It is killed when the object goes.
class RunningInstaller {
 public:
  RunningInstaller(pid_t pid, std::filesystem::path reports) : pid_(pid), reports_(std::move(reports)) {}
  RunningInstaller(const RunningInstaller&) = delete;
  RunningInstaller& operator=(const RunningInstaller&) = delete;
  ~RunningInstaller();

  pid_t pid() const { return pid_; }
  // Fails the test, and kills it, when it has not ended within a minute.
  RunResult Wait();
  // What it, and any copy of it that carries on after it, have written to standard error so far.
  std::string Errors() const;

 private:
  pid_t pid_;
  std::filesystem::path reports_;
};

class TestMachine {
 public:
  // By path: a description of the item's kind, mode, owner, contents, resource fork, Finder information and,
  // for a file, modification date.
  using State = std::map<std::string, std::string>;

  static constexpr std::string_view kHome = "home/user";  // HOME; it exists from the start
  static constexpr std::string_view kBundle = "Downloads/Setup.app";

  TestMachine(std::initializer_list<std::pair<std::string_view, std::string_view>> files = {});
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;
  ~TestMachine();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Path(std::string_view path) const { return root_ / path; }

  // These make the folders on the way.
  void Put(std::string_view path, std::string_view contents);
  void PutFolder(std::string_view path);
  void PutLink(std::string_view path, std::string_view target);
  void PutResourceFork(std::string_view path, ByteSpan contents);
  void Remove(std::string_view path);

  bool Exists(std::string_view path) const;
  std::string Read(std::string_view path) const;  // "(missing)" when it cannot be read
  std::string ReadResourceFork(std::string_view path) const;
  // The paths of all that lies below a folder, relative to it and sorted, without the "._" files.
  std::vector<std::string> List(std::string_view folder = {}) const;
  // Without "Downloads", and without a temporary folder that is empty.
  State Snapshot(std::string_view folder = {}) const;

  // As the layer names them. The item need not exist, nor need the folder, which is then made.
  FSSpec Spec(std::string_view path) const;
  FolderID Folder(std::string_view path = {}) const;
  CatInfo Info(std::string_view path) const;

  // "Volumes/NAME". A locked volume is read-only and ejectable, like a CD; fill it first.
  VRefNum AddVolume(std::string_view name);
  void LockVolume(std::string_view name);

  // A stand-in for a host command, which records its arguments and then runs `script` with /bin/sh.
  void AddCommand(std::string_view name, std::string_view script = {});
  std::vector<std::vector<std::string>> CommandCalls(std::string_view name) const;

  // `bundle` is the path of a NAME.app.
  RunningInstaller Start(std::string_view bundle, const RunOptions& options = {});
  RunResult Run(std::string_view bundle, const RunOptions& options = {}) {
    return Start(bundle, options).Wait();
  }

  // Both write the bundle at `kBundle`, in place of an earlier one.
  void Write(const Bundle& bundle);
  RunResult Install(const Bundle& bundle, const RunOptions& options = {});

  // Makes this process take the bundle for its own, for a test that calls the engine directly. Its launcher
  // is then the desktop's, as for an installer that a user opened.
  void Enter(std::string_view bundle);

 private:
  std::filesystem::path scratch_;  // holds the root and, beside it, what the machine records
  std::filesystem::path root_;
  int runs_ = 0;
};
