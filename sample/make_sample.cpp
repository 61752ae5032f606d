// make_sample [--unattended] NAME.app: writes the sample's installer, in place of whatever has that name.
#include <iostream>

#include "resource_compiler/compiler.h"
#include "sample.h"

// Subfolders are not entered, so resources/fr stays out of the main resources. The files come in
// no particular order, so none may rely on another.
ResourceMap CompileFolder(const std::filesystem::path& folder) {
  ResourceMap map;
  for (const std::filesystem::path& source : std::filesystem::directory_iterator(folder)) {
    if (source.extension() == ".res") CompileResources(source, map);
  }
  return map;
}

int main(int argc, char** argv) try {
  const bool unattended = argc > 1 && std::string_view(argv[1]) == "--unattended";
  const std::filesystem::path bundle = argv[argc - 1];
  // The flag counts as 1: `--unattended` without a name gives an argc of 2 where 3 is needed, and
  // shows the usage.
  if (argc != 2 + unattended || bundle.extension() != ".app") {
    std::cerr << "usage: make_sample [--unattended] NAME.app\n";
    return 2;
  }
  Bundle installer = AlmanacInstaller(unattended ? Attendance::kUnattended : Attendance::kWizard);
  AddFrench(installer);
  installer.WriteTo(bundle);
  return 0;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
