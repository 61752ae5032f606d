// search_bench: times an action's search for a name among 50,000 files, by both methods, beside find(1).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "actions/action_engine.h"
#include "platform/files/host_folders.h"
#include "screens/candidate_volumes.h"
#include "support/loaded_catalog.h"
#include "support/test_machine.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesInFolder = 50;
constexpr int kRounds = 7;

void Fill(TestMachine& machine) {
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string path = "Group " + std::to_string(folder / 25) + "/Folder " + std::to_string(folder);
    for (int file = 0; file < kFilesInFolder; ++file)
      machine.Put(path + "/Document " + std::to_string(file) + ".txt", {});
  }
  machine.Put("zzz/Wanted", {});
}

double Seconds(const std::function<bool()>& search) {
  const auto start = std::chrono::steady_clock::now();
  if (!search()) throw std::runtime_error("The search did not find the file.");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each search starts knowing nothing of the volume, as an installer's first does.
double TimeAction(TestMachine& machine, const Archive& find) {
  host::ForgetVolumes();
  LoadCatalog(find);
  GatherVolumes(GatherPass::kFirst);
  return Seconds(
      [&] { return HandleSpecialFile(gfFiles[0], 0, machine.Folder(), ActionMode::kAct).matchCount == 1; });
}

}  // namespace

int main() {
  TestMachine machine;
  Fill(machine);
  const std::string command = "find '" + machine.root().string() + "' -iname Wanted >/dev/null";
  const std::pair<const char*, Archive> methods[] = {
      {"catalog search", Archive().Find("Wanted").SearchIn(SearchLocation::kFirstVolume)},
      {"indexed search", Archive().Find("Wanted").Flag(ActionFlag::kNoCatalogSearch)}};

  // The two take turns, so that a busy machine slows both alike. The best round of each counts.
  for (const auto& [name, find] : methods) {
    double ours = 1e9, reference = 1e9;
    for (int round = 0; round < kRounds; ++round) {
      ours = std::min(ours, TimeAction(machine, find));
      reference = std::min(reference, Seconds([&] { return std::system(command.c_str()) == 0; }));
    }
    std::printf("%s %6.1f ms   find %6.1f ms   %.2f x\n", name, ours * 1e3, reference * 1e3,
                ours / reference);
  }
}
