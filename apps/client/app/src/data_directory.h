#pragma once

#include <filesystem>

namespace velmo {

// Where the user's data lives: $XDG_DATA_HOME/velmo, else ~/.local/share/velmo.
std::filesystem::path userDataDirectory();

}  // namespace velmo
