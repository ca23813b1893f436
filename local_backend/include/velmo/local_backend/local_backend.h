#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "velmo/base/utc_clock.h"

namespace velmo {

// The publishable key a local service accepts unless told another: a public
// value, the same one the development build sends.
inline constexpr std::string_view kLocalBackendPublishableKey = "sb_publishable_velmo_local_development_key0000";

struct LocalBackendOptions {
  int port = 0;  // 0: any free port
  std::filesystem::path dataDirectory;
  std::string publishableKey = std::string(kLocalBackendPublishableKey);
  UtcClock clock = [] { return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now()); };
  // One line per notable event; never a token, code, password or address.
  std::function<void(std::string_view line)> log;
  // How often an open sync stream says it is alive.
  std::chrono::milliseconds keepAliveInterval{20'000};
};

// The hosted backend and sync service on one machine: auth, change upload,
// functions, attachment storage and the sync stream, answering on
// 127.0.0.1 only, with everything kept in the data directory.
class LocalBackend {
 public:
  // Opens (creating when missing) the data directory and starts listening.
  // Throws when the directory or the port cannot be used.
  explicit LocalBackend(LocalBackendOptions options);
  ~LocalBackend();
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>"
  std::string url() const;
  const std::string& publishableKey() const;
  std::filesystem::path outboxDirectory() const;

  // Stops listening and ends every open stream. Also done by the destructor.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// $XDG_DATA_HOME/velmo/local-backend (or ~/.local/share/... without it).
std::filesystem::path defaultLocalBackendDataDirectory();

}  // namespace velmo
