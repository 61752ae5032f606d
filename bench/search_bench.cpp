// search_bench: looks for one name on a volume of 50,000 files, by both of our methods and with find.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "actions/indexed_search.h"
#include "install/stop_polling.h"
#include "platform/files/host_volumes.h"
#include "platform/files/volumes.h"
#include "support/test_machine.h"

namespace {

constexpr int kFiles = 50'000;
constexpr int kFilesInFolder = 20;
constexpr int kFoldersInFolder = 50;
constexpr int kRounds = 7;
constexpr char kWanted[] = "Wanted";

// Every tenth name is a long one.
void Populate(TestMachine& machine) {
  for (int file = 0; file < kFiles; ++file) {
    const int folder = file / kFilesInFolder;
    machine.Put(
        "opt/Product " + std::to_string(folder / kFoldersInFolder) + "/Part " + std::to_string(folder) +
            (file % 10 ? "/Document " : "/A document with a rather long name, ") + std::to_string(file),
        {});
  }
  machine.Put(std::string("usr/") + kWanted, {});
}

bool SearchCatalog() {
  int matches = 0;
  CatalogSearch search(LMGetBootDrive(), {.name = kWanted});
  while (const auto match = search.PBCatSearch()) matches += match->has_value();
  return matches == 1;
}

bool SearchByIndex() {
  int matches = 0;
  IndexedSearch search({LMGetBootDrive(), fsRtDirID}, {.name = kWanted});
  while (search.PBIndexedSearch()) ++matches;
  return matches == 1;
}

bool SearchWithFind() {
  return std::system(
             (std::string("exec find \"$QUENNELBRY_ROOT\" -iname ") + kWanted + " >/dev/null").c_str()) == 0;
}

}  // namespace

int main() {
  TestMachine machine;
  Populate(machine);
  gNextTime = UINT32_MAX;  // there is no interface to serve

  struct Contestant {
    const char* name;
    bool (*search)();
    std::chrono::duration<double, std::milli> best = std::chrono::hours(1);
  } contestants[] = {{"find", SearchWithFind}, {"catalog", SearchCatalog}, {"indexed", SearchByIndex}};

  // They take turns, so that a busy machine slows all alike. The best round of each counts.
  for (int round = 0; round < kRounds; ++round) {
    for (Contestant& contestant : contestants) {
      host::ForgetVolumes();
      const auto start = std::chrono::steady_clock::now();
      if (!contestant.search()) return EXIT_FAILURE;
      contestant.best =
          std::min<decltype(contestant.best)>(contestant.best, std::chrono::steady_clock::now() - start);
    }
  }
  for (const auto& [name, search, best] : contestants) {
    std::printf("%-8s %6.1f ms   %.2f x find\n", name, best.count(), best / contestants[0].best);
  }
}
