/*
 * Picks the data directory from XDG_DATA_HOME, else HOME; an empty variable counts as unset, and
 * with neither the error suggests --db.
 */
#include "data_directory.h"

#include <cstdlib>
#include <stdexcept>

namespace velmo {

std::filesystem::path userDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "velmo";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    throw std::runtime_error(
        "Neither XDG_DATA_HOME nor HOME is set: set one, or give the database file with --db PATH.");
  }
  return std::filesystem::path(home) / ".local" / "share" / "velmo";
}

}  // namespace velmo
