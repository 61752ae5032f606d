/*
 * Makes a scratch folder that plays a whole machine, runs the installer on it in a child process
 * and reads back what it left. `Start` forks; the child either calls the installer's code directly
 * or executes the bundle's program, perhaps through a launcher. Its errors, and for a direct call
 * its count of file calls, go to files named after the run, which `RunningInstaller` collects. The
 * environment and the host layer's state belong to the whole test process, so the constructor sets
 * them up and the destructor resets much of the latter for the next test.
 */
#include "support/test_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/host_clock.h"
#include "platform/core/host_environment.h"
#include "platform/files/forks.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_folders.h"
#include "platform/files/names.h"
#include "platform/files/resources.h"
#include "platform/files/volumes.h"
#include "platform/system/host_launcher.h"
#include "platform/ui/host_events.h"
#include "shell/application.h"

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::minutes kLongestRun{1};
constexpr int kSignalStatus = 128;
constexpr int kCouldNotStart = 127;
constexpr size_t kLongestQuotedContents = 200;

std::optional<std::string> Contents(const fs::path& file) {
  const std::ifstream stream(file, std::ios::binary);
  // Folders are ruled out expressly, because opening one as a stream can succeed on Linux. An
  // empty file gives an empty string, which callers can tell from a missing one.
  if (!stream || fs::is_directory(file)) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

fs::path WithSuffix(fs::path path, std::string_view suffix) { return path += suffix; }

template <typename T>
T Checked(const Result<T>& result, std::string_view path) {
  if (!result) throw std::runtime_error(std::string(path) + ": error " + std::to_string(result.error()));
  return *result;
}

// Brings a bare error code into the form that `Checked` takes, so that both kinds of failure throw
// the same message with path and number.
void Check(OSErr err, std::string_view path) { Checked(err ? Failure(err) : Result(true), path); }

// An ordinary user cannot empty a folder that is read-only.
void RemoveTree(const fs::path& top) {
  std::error_code ignored;
  // The status is that of the link itself, so a link to a folder is removed and what it points to
  // stays untouched.
  if (!fs::is_directory(fs::symlink_status(top, ignored))) {
    fs::remove(top, ignored);
    return;
  }
  fs::permissions(top, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The items are gathered before the first is removed, so that the removals do not disturb the
  // iteration.
  const std::vector<fs::path> items(fs::directory_iterator(top, ignored), {});
  for (const fs::path& item : items) RemoveTree(item);
  fs::remove(top, ignored);
}

// Short contents are quoted, so that a failed comparison shows them; for longer ones the size and
// a hash have to do.
std::string Summary(const std::string& contents) {
  if (contents.size() <= kLongestQuotedContents) return '"' + contents + '"';
  return std::to_string(contents.size()) + " bytes #" + std::to_string(std::hash<std::string>()(contents));
}

// Read from the host, not through the layer that is under test.
std::string Describe(const fs::path& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  std::ostringstream text;
  text << std::oct << status.st_mode << std::dec << ' ' << status.st_uid << ':' << status.st_gid;
  if (S_ISLNK(status.st_mode)) text << " -> " << fs::read_symlink(path);
  // The time of change counts for plain files alone. A folder's would differ as soon as something
  // in it came or went.
  if (S_ISREG(status.st_mode)) text << ' ' << status.st_mtime << ' ' << Summary(Contents(path).value_or(""));
  if (const auto fork = Contents(path.parent_path() / ("._" + path.filename().string()))) {
    text << " resources #" << std::hash<std::string>()(*fork);
  }
  std::string info(64, '\0');
  // A missing attribute gives -1, which becomes a length of 0. One that holds nothing but zero
  // bytes is left out below, and so describes the same as none.
  info.resize(std::max<ssize_t>(0, lgetxattr(path.c_str(), "user.FinderInfo", info.data(), info.size())));
  if (info.find_first_not_of('\0') != std::string::npos) text << " info " << testing::PrintToString(info);
  return text.str();
}

// The same for every test, whoever runs it.
void SetEnvironment(const fs::path& root) {
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DESKTOP_DIR",
                           "XDG_DOCUMENTS_DIR", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "http_proxy"}) {
    unsetenv(name);
  }
  setenv("QUENNELBRY_ROOT", root.c_str(), 1);
  setenv("HOME", ("/" + std::string(TestMachine::kHome)).c_str(), 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("TZ", "UTC", 1);
  // Makes the new TZ take effect in this process, which may have read the old one already.
  tzset();
}

fs::path ExecutableIn(const fs::path& bundle) { return bundle / "Contents/MacOS/Installer"; }

// Ends by `exit`, so that the installer's own clean-up at the end of a process runs.
[[noreturn]] void RunForked(const fs::path& executable, const RunOptions& options, const fs::path& reports) {
  host::ForgetVolumes();
  host::SetExecutablePath(executable);
  host::StandInForLauncher(std::nullopt);  // this process, which forked it, is its launcher
  host::SetClockRate(options.clockRate);
  // `prepare` comes before the fault is set, so that the fault asked for here cannot strike in it.
  if (options.prepare) options.prepare();
  host::FailFileCall(options.failFileCall, options.failWith);
  const int status = RunInstaller();
  // Written once `RunInstaller` has returned. A run that ends in another way leaves no count, and
  // `Wait` then reports 0.
  std::ofstream(WithSuffix(reports, ".calls")) << host::FileCallCount();
  exit(status);
}

// Runs in the forked child and must not return to the test's code there. As it is `noexcept`, an
// exception ends the child instead of unwinding into a second copy of the test.
[[noreturn]] void BecomeInstaller(const fs::path& executable, const RunOptions& options,
                                  const fs::path& reports, const fs::path& launcher) noexcept {
  // `dup2` does not pass on O_CLOEXEC: descriptors 0 and 2 stay open in the program that is
  // executed, while the originals close.
  dup2(open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
  dup2(open(WithSuffix(reports, ".errors").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, DEFFILEMODE),
       STDERR_FILENO);
  // The tester's own display must not leak in; a run has one only if its options name it.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  if (!options.display.empty()) setenv("DISPLAY", options.display.c_str(), 1);
  // These options act on this process's memory, which `execl` would replace, so they force the
  // forked way even where `forked` is not set. `launcher` has no effect then.
  if (options.forked || options.failFileCall != 0 || options.clockRate != 1 || options.prepare) {
    RunForked(executable, options, reports);
  }
  if (options.launcher.empty()) {
    execl(executable.c_str(), executable.c_str(), nullptr);
  } else {
    execl(launcher.c_str(), launcher.c_str(), executable.c_str(), nullptr);
  }
  // Reached when `execl` failed. `_exit` leaves out the exit handlers and buffered output that
  // were copied from the test process.
  _exit(kCouldNotStart);
}

}  // namespace

// A run that was not waited for is killed and then reaped, so that it neither works on in a folder
// about to be removed nor stays as a zombie.
RunningInstaller::~RunningInstaller() {
  if (pid_ == 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

RunResult RunningInstaller::Wait() {
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  int status = 0;
  // With WNOHANG the result is 0 as long as the child runs, which leaves room to check the
  // deadline between looks.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "The installer did not end.";
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The process is reaped and its number may be given out again, so the destructor must not send a
  // signal to it.
  pid_ = 0;
  // An exit status is passed on as it is, and a signal is added to 128: a run killed by SIGKILL,
  // 9, gives 137.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatus + WTERMSIG(status), Errors(),
          std::stoi(Contents(WithSuffix(reports_, ".calls")).value_or("0"))};
}

std::string RunningInstaller::Errors() const {
  return Contents(WithSuffix(reports_, ".errors")).value_or("");
}

TestMachine::TestMachine(std::initializer_list<std::pair<std::string_view, std::string_view>> files) {
  // `canonical` resolves links in the temporary folder's path, so that paths built on it compare
  // equal to resolved ones. `mkdtemp` then fills in the X's in place.
  std::string scratch = fs::canonical(fs::temp_directory_path()) / "quennelbry-XXXXXX";
  if (!mkdtemp(scratch.data())) throw std::runtime_error("No folder could be made for the test machine.");
  scratch_ = scratch;
  root_ = scratch_ / "root";
  // New files get the same permissions whoever runs the tests: 0666 becomes 0644.
  umask(S_IWGRP | S_IWOTH);
  // Some tests act as another user, who has to get in.
  fs::permissions(scratch_, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  PutFolder(kHome);
  PutFolder("usr/local");
  SetEnvironment(root_);
  host::ForgetVolumes();
  for (const auto& [path, contents] : files) Put(path, contents);
}

// QUENNELBRY_ROOT stays set, so that nothing which runs later can reach the real machine.
TestMachine::~TestMachine() {
  host::FailFileCall(0);
  host::StandInForLauncher(std::nullopt);
  // They lie on this machine, and the next test in this process must not find them open.
  for (RefNum file; (file = CurResFile()) != kResFileNotOpened;) CloseResFile(file);
  host::ForgetVolumes();
  // An installer's watch on these volumes would take those of the next test's run for disks that came.
  host::ForgetEventSources();
  // Comes last, when the resource files that lie in this folder have been closed.
  RemoveTree(scratch_);
}

void TestMachine::Put(std::string_view path, std::string_view contents) {
  WriteHostFile(Path(path), AsBytes(contents));
}

void TestMachine::PutFolder(std::string_view path) { fs::create_directories(Path(path)); }

// The target is stored as given and need not exist, so dangling links can be made as well.
void TestMachine::PutLink(std::string_view path, std::string_view target) {
  fs::create_directories(Path(path).parent_path());
  fs::create_symlink(target, Path(path));
}

void TestMachine::PutResourceFork(std::string_view path, ByteSpan contents) {
  // The fork needs a file to belong to, so a missing one is made with no data.
  if (!Exists(path)) Put(path, {});
  ScopedFork fork(Checked(FSpOpenRF(Spec(path), fsWrPerm), path));
  // Emptied first, or a longer fork from before would keep its tail behind the new contents.
  Check(SetEOF(fork, 0), path);
  Check(FSWrite(fork, contents), path);
  // Closed expressly, so that an error in closing fails the test too.
  Check(fork.Close(), path);
}

void TestMachine::Remove(std::string_view path) { RemoveTree(Path(path)); }

// Looks at the link itself, so a dangling link exists too, although `Read` gives "(missing)" for
// it.
bool TestMachine::Exists(std::string_view path) const { return fs::exists(fs::symlink_status(Path(path))); }

std::string TestMachine::Read(std::string_view path) const {
  return Contents(Path(path)).value_or("(missing)");
}

std::string TestMachine::ReadResourceFork(std::string_view path) const {
  if (!Exists(path)) return "(missing)";
  return std::string(AsText(Checked(ReadWholeFork(Spec(path), Fork::kResource), path)));
}

std::vector<std::string> TestMachine::List(std::string_view folder) const {
  std::vector<std::string> paths;
  std::error_code missing;
  // A folder that is not there gives an empty list instead of an exception. Links to folders are
  // listed but not entered.
  for (const fs::path& path : fs::recursive_directory_iterator(Path(folder), missing)) {
    if (!path.filename().string().starts_with("._")) paths.push_back(path.lexically_relative(Path(folder)));
  }
  // The order in which a folder is read is not defined, and tests compare whole lists.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Maps paths to descriptions, so that two snapshots can be compared. The folder that holds the
// bundle is left out, and so are empty items with the temporary prefix; one that still has
// contents shows up as a leftover.
TestMachine::State TestMachine::Snapshot(std::string_view folder) const {
  const std::string downloads = Path(kBundle).parent_path();
  State state;
  for (const std::string& name : List(folder)) {
    const fs::path path = Path(folder) / name;
    const bool isTemporary = path.filename().string().starts_with(host::kTemporaryFolderPrefix);
    if (!host::IsWithin(path.string(), downloads) && !(isTemporary && fs::is_empty(path)))
      state[name] = Describe(path);
  }
  return state;
}

// Makes the parent folders although it is `const`, so asking for the spec of a new file is enough
// to be able to create it.
FSSpec TestMachine::Spec(std::string_view path) const {
  fs::create_directories(Path(path).parent_path());
  return Checked(FSPathMakeSpec(Path(path).string()), path);
}

FolderID TestMachine::Folder(std::string_view path) const {
  fs::create_directories(Path(path));
  return Checked(FSpGetDirectoryID(Spec(path)), path);
}

CatInfo TestMachine::Info(std::string_view path) const { return Checked(PBGetCatInfoSync(Spec(path)), path); }

// A volume is a folder in "Volumes"; asking for its folder creates it, and the number comes with
// the answer.
VRefNum TestMachine::AddVolume(std::string_view name) {
  return Folder("Volumes/" + std::string(name)).vRefNum;
}

void TestMachine::LockVolume(std::string_view name) {
  using enum fs::perms;
  fs::permissions(Path("Volumes") / name, owner_write | group_write | others_write, fs::perm_options::remove);
  MountedVolumes();
}

// Each argument is recorded with a zero byte behind it, and each call with its count of arguments first.
void TestMachine::AddCommand(std::string_view name, std::string_view script) {
  const fs::path calls = scratch_ / (std::string(name) + ".arguments");
  WriteHostFile(calls, {});
  // The command may be run by another user, who has to be able to add to the record.
  fs::permissions(calls, fs::perms::all);
  const std::string path = "usr/bin/" + std::string(name);
  // A call with the arguments "a" and "b c" adds "2", "a" and "b c". The count in front lets
  // `CommandCalls` tell where a call ends, even with empty arguments or none.
  Put(path,
      "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >>'" + calls.string() + "'\n" + std::string(script) + "\n");
  fs::permissions(Path(path), static_cast<fs::perms>(0755));
}

std::vector<std::vector<std::string>> TestMachine::CommandCalls(std::string_view name) const {
  std::ifstream record(scratch_ / (std::string(name) + ".arguments"));
  std::vector<std::vector<std::string>> calls;
  for (std::string count; getline(record, count, '\0');) {
    // The new entry already has as many strings as the count says, and the loop fills them by
    // reference.
    for (std::string& argument : calls.emplace_back(std::stoi(count))) getline(record, argument, '\0');
  }
  return calls;
}

RunningInstaller TestMachine::Start(std::string_view bundle, const RunOptions& options) {
  const fs::path reports = scratch_ / ("run " + std::to_string(++runs_));
  // Output still buffered at the fork would be in both processes, and a child that ends by `exit`
  // would write it a second time.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("No process could be made for the installer.");
  if (pid == 0) BecomeInstaller(ExecutableIn(Path(bundle)), options, reports, Path(options.launcher));
  return {pid, reports};
}

void TestMachine::Write(const Bundle& bundle) { bundle.WriteTo(Path(kBundle)); }

RunResult TestMachine::Install(const Bundle& bundle, const RunOptions& options) {
  Write(bundle);
  return Run(kBundle, options);
}

void TestMachine::Enter(std::string_view bundle) {
  host::SetExecutablePath(ExecutableIn(Path(bundle)));
  host::StandInForLauncher(
      host::Launcher{.pid = getppid(), .name = "gnome-shell", .kind = host::LauncherKind::kDesktop});
}
