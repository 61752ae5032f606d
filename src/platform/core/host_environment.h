// Where on the host this process runs. All paths are real host paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Of the environment; empty when it is not set.
std::string_view Variable(const char* name);

// The folder that QUENNELBRY_ROOT confines the layer to, without links or a final "/". Empty when it is not
// set, so that `Root() + "/usr/bin"` is right either way.
const std::string& Root();

// The root that a value of QUENNELBRY_ROOT names, as `Root` gives it.
std::string RootNamedBy(const char* setting);

// Of whoever HOME names at this moment, inside the root. It need not exist.
std::string HomeFolder();

// Where every user may make a private folder: /tmp, or the root itself.
inline std::string ScratchFolder() { return Root().empty() ? "/tmp" : Root(); }

const std::string& ExecutablePath();

// For a test that runs the engine inside its own process.
void SetExecutablePath(std::string path);

}  // namespace host
