/*
 * Builds and tears down the local data core: one database plus one repository per kind of data,
 * all bound to a single account scope. The path overload opens a SQLite connection, opens the
 * database, passes it the storage scheduler through announceOn, and then opens the account
 * repositories. openAccountRepositories closes any earlier set first, so calling it again switches
 * the core to a new scope. Every repository is handed the core's database, so that database has to
 * outlive them.
 */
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
  openAccountRepositories(*core, std::move(scope), std::move(clocks));
  return core;
}

void openAccountRepositories(LocalDataCore& core, LocalTaskScope scope, RepositoryClocks clocks) {
  // Closing first means a second call replaces the previous account's repositories rather than
  // leaving them beside the new ones.
  closeAccountRepositories(core);
  LocalDatabase& database = *core.database;
  core.tasks = createLocalTaskRepository(database, scope, clocks);
  core.recentlyDeleted = createLocalRecentlyDeletedRepository(database, scope, clocks);
  core.projects = createLocalProjectRepository(database, scope, clocks);
  core.areas = createLocalAreaRepository(database, scope, clocks);
  core.projectSections = createLocalProjectSectionRepository(database, scope, clocks);
  core.tags = createLocalTagsRepository(database, scope, clocks);
  core.smartLists = createLocalSmartListRepository(database, scope, clocks);
  core.sidebarPlacements = createLocalSidebarPlacementRepository(database, scope, clocks);
  core.attachments = createLocalAttachmentsRepository(database, scope);
  core.taskViews = std::make_unique<LocalTaskViewRepository>(database, scope, clocks.utc);
  // The scope is moved into the core only after the last repository is created, because every call
  // above still reads it.
  core.scope = std::move(scope);
}

// Resetting an empty pointer does nothing, so this also works on a core whose repositories were
// never opened.
void closeAccountRepositories(LocalDataCore& core) {
  // The reverse of the order they were made in.
  core.scope.reset();
  core.taskViews.reset();
  core.attachments.reset();
  core.sidebarPlacements.reset();
  core.smartLists.reset();
  core.tags.reset();
  core.projectSections.reset();
  core.areas.reset();
  core.projects.reset();
  core.recentlyDeleted.reset();
  core.tasks.reset();
}

}  // namespace velmo
