#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

std::unique_ptr<LocalDataCore> openLocalDataCore(const std::string& path, Scheduler& storage, LocalTaskScope scope,
                                                 RepositoryClocks clocks) {
  auto core = std::make_unique<LocalDataCore>();
  core->database = std::make_unique<LocalDatabase>(SqliteConnection::open(path), clocks.utc);
  core->database->open();
  core->database->announceOn(&storage);
  core->tasks = createLocalTaskRepository(*core->database, std::move(scope), std::move(clocks));
  return core;
}

}  // namespace velmo
