#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

std::unique_ptr<LocalDataCore> openLocalDataCore(std::unique_ptr<LocalDatabase> database, Scheduler& storage) {
  auto core = std::make_unique<LocalDataCore>();
  core->database = std::move(database);
  core->database->announceOn(&storage);
  return core;
}

std::unique_ptr<LocalDataCore> openLocalDataCore(const std::string& path, Scheduler& storage, LocalTaskScope scope,
                                                 RepositoryClocks clocks) {
  auto database = std::make_unique<LocalDatabase>(SqliteConnection::open(path), clocks.utc);
  database->open();
  auto core = openLocalDataCore(std::move(database), storage);
  core->tasks = createLocalTaskRepository(*core->database, scope, clocks);
  core->recentlyDeleted = createLocalRecentlyDeletedRepository(*core->database, scope, clocks);
  core->projects = createLocalProjectRepository(*core->database, scope, clocks);
  core->areas = createLocalAreaRepository(*core->database, scope, clocks);
  core->projectSections = createLocalProjectSectionRepository(*core->database, scope, clocks);
  core->tags = createLocalTagsRepository(*core->database, scope, clocks);
  core->smartLists = createLocalSmartListRepository(*core->database, scope, clocks);
  core->sidebarPlacements = createLocalSidebarPlacementRepository(*core->database, std::move(scope), std::move(clocks));
  return core;
}

}  // namespace velmo
