#pragma once

#include <functional>
#include <memory>
#include <string>

#include "velmo/base/manual_scheduler.h"
#include "velmo/data/local_data_storage.h"
#include "velmo/local_db/local_database.h"

namespace velmo::testing {

// A storage facade whose storage and application turns both run on one
// manual scheduler, on the test's thread: a test decides when they run and
// reaches the database between turns. (The tests with the threads apart use
// a StorageThread and a WorkLoop.)
class ManualStorage {
 public:
  explicit ManualStorage(std::function<std::unique_ptr<LocalDatabase>()> open)
      : facade(scheduler, scheduler, [this, open = std::move(open)] {
          auto core = openLocalDataCore(open(), scheduler);
          database = core->database.get();
          return core;
        }) {
    scheduler.runPending();
  }

  // What the account session does on open: the core gets the account's repositories.
  void openAccount(const std::string& account, RepositoryClocks clocks) {
    facade.run([=](LocalDataCore& core) {
      openAccountRepositories(core, LocalTaskScope{account, account}, clocks);
    });
    scheduler.runPending();
  }
  void closeAccount() {
    facade.run([](LocalDataCore& core) { closeAccountRepositories(core); });
    scheduler.runPending();
  }
  void run() { scheduler.runPending(); }

  ManualScheduler scheduler;
  LocalDatabase* database = nullptr;
  LocalDataStorage facade;
};

}  // namespace velmo::testing
