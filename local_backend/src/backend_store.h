#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "velmo/base/utc_clock.h"
#include "velmo/local_db/local_database.h"

namespace velmo::local_backend {

// The service's one database file: the app's own schema for the synced rows
// of every user, beside the service's tables (users, sessions, tokens, codes,
// the operation log, write checkpoints, applied batches, attachments,
// consents), which carry a version of their own. Write-ahead logging with
// full synchronisation: an acknowledged write survives a crash.
//
// Requests run on many threads; the database is reached through `access`,
// one caller at a time.
class BackendStore {
 public:
  static constexpr int schemaVersion = 1;

  BackendStore(const std::filesystem::path& file, UtcClock clock);
  // Closes the database on the thread that destroys the store, the last
  // request having ended.
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  template <class Work>
  auto access(Work&& work) {
    std::lock_guard lock(mutex_);
    database_->connection().adoptCurrentThread();
    return work(*database_);
  }

  // The columns of a synced table, none for a table that is not synced.
  const std::set<std::string>* columnsOf(const std::string& table) const;

  // Wakes every waiter after a commit that added operations or write checkpoints.
  void announceChange();
  // Waits until a change after `seen` or the deadline; returns the change count.
  std::uint64_t waitForChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline,
                              const std::function<bool()>& stop);
  std::uint64_t changeCount() const;
  // Wakes every waiter (the service is stopping).
  void wakeAll();

 private:
  void createServiceTables();

  std::mutex mutex_;
  std::unique_ptr<LocalDatabase> database_;
  std::map<std::string, std::set<std::string>> columns_;

  mutable std::mutex changeMutex_;
  std::condition_variable changed_;
  std::uint64_t changes_ = 0;
};

// The tables whose rows sync, in the order the app captures them.
const std::vector<std::string>& syncedTableNames();

}  // namespace velmo::local_backend
