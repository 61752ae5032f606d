// stop_bench: how long a click on Stop takes to bring up the question whether to stop, once the engine looks
// for it, while a large file is extracted, read from the archive as it is stored, or copied from the disk.
//
// The user driver lets the program run until it takes input, which it does only where it checks for a stop,
// so each click lands just as a check begins, and the time from the click to the question is that check's.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/host_clock.h"
#include "support/archive_writer.h"
#include "support/bundle_writer.h"
#include "support/test_machine.h"
#include "support/user_driver.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr size_t kFileSize = 300u << 20;
constexpr int kRounds = 7;
constexpr double kBudget = 100;  // ms
// The checks come this many times as often, so that every run of the file gives several clicks. A check takes
// as long as ever.
constexpr int kClockRate = 100;

enum class Storage { kCompressed, kStored, kPlainCopy };

// Bytes that do not compress.
std::string Noise(size_t length) {
  std::string bytes(length, '\0');
  uint32_t state = 1;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

std::vector<double> Delays(Storage storage) {
  TestMachine machine;
  Archive archive;
  if (storage == Storage::kPlainCopy) {
    archive.File("App/big").OnDisk(1);
    machine.Put("Downloads/big", std::string(kFileSize, 'x'));
  } else {
    archive.File("App/big", Noise(kFileSize));
    if (storage == Storage::kStored) archive.Stored();
  }
  machine.Write(Bundle(archive).Wizard());

  UserDriver user(machine);
  host::SetClockRate(kClockRate);
  user.Click("Install");
  std::vector<double> delays;
  uint64_t written = 0;
  while (std::ssize(delays) < kRounds) {
    user.WaitUntil([&] { return machine.Exists("App/big") && machine.Info("App/big").dataLength > written; });
    written = machine.Info("App/big").dataLength;
    if (written >= kFileSize) break;
    const auto start = std::chrono::steady_clock::now();
    user.Click("Stop");
    user.WaitFor("Continue");
    delays.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
    user.Click("Continue");
  }
  return delays;  // the driver ends the program
}

}  // namespace

int main() {
  constexpr std::array kNames = {"extracted", "stored", "plain copy"};
  for (const Storage storage : {Storage::kCompressed, Storage::kStored, Storage::kPlainCopy}) {
    std::vector<double> delays = Delays(storage);
    if (delays.empty()) throw std::runtime_error("The file was done before Stop could be clicked.");
    std::ranges::sort(delays);
    std::printf("%-10s %zu clicks: median %.1f ms, worst %.1f ms, worst / %.0f ms %.2f\n",
                kNames[static_cast<int>(storage)], delays.size(), delays[delays.size() / 2], delays.back(),
                kBudget, delays.back() / kBudget);
  }
}
