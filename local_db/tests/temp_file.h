#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace velmo::testing {

// A database file path in the temporary directory, removed (with SQLite's
// side files) before and after use.
class TempFile {
 public:
  TempFile()
      : path_(std::filesystem::temp_directory_path() /
              ("velmo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".db")) {
    remove();
  }
  ~TempFile() { remove(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::string path() const { return path_.string(); }

 private:
  void remove() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path_.string() + suffix);
  }
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace velmo::testing
