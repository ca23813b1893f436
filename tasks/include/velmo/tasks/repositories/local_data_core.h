#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmo/base/scheduler.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/area_repository.h"
#include "velmo/tasks/repositories/attachments_repository.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "velmo/tasks/repositories/project_section_repository.h"
#include "velmo/tasks/repositories/recently_deleted_repository.h"
#include "velmo/tasks/repositories/sidebar_placement_repository.h"
#include "velmo/tasks/repositories/smart_list_repository.h"
#include "velmo/tasks/repositories/tags_repository.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/tasks/repositories/task_view_repository.h"

namespace velmo {

// What the storage thread owns: the database and, for the open account, the
// repositories over it, used as plain synchronous code on that thread only.
// The UI reaches it through a StorageFacade<LocalDataCore>.
struct LocalDataCore {
  std::unique_ptr<LocalDatabase> database;
  // Declared after the database: destroyed before it. Null while no account
  // gives the repositories their scope.
  std::unique_ptr<TaskRepositoryImpl> tasks;
  std::unique_ptr<RecentlyDeletedRepositoryImpl> recentlyDeleted;
  std::unique_ptr<ProjectRepositoryImpl> projects;
  std::unique_ptr<AreaRepositoryImpl> areas;
  std::unique_ptr<ProjectSectionRepositoryImpl> projectSections;
  std::unique_ptr<TagsRepositoryImpl> tags;
  std::unique_ptr<SmartListRepositoryImpl> smartLists;
  std::unique_ptr<SidebarPlacementRepositoryImpl> sidebarPlacements;
  std::unique_ptr<AttachmentsRepositoryImpl> attachments;
  std::unique_ptr<LocalTaskViewRepository> taskViews;
  // The scope the repositories were built for; none while they are absent.
  std::optional<LocalTaskScope> scope;
};

// Builds the repositories of an account's scope over the core's database,
// replacing those of any scope before (whose streams end). The clocks are
// called on the storage thread.
void openAccountRepositories(LocalDataCore& core, LocalTaskScope scope, RepositoryClocks clocks);
// Drops the repositories: their streams end, and jobs that need them fail
// until an account opens again.
void closeAccountRepositories(LocalDataCore& core);

// Takes a database opened on the calling thread (the storage thread) and
// announces its commits from work posted to `storage`, so a burst of writes
// refreshes every watch once. The core has no repositories yet.
std::unique_ptr<LocalDataCore> openLocalDataCore(std::unique_ptr<LocalDatabase> database, Scheduler& storage);

// Opens the database file (":memory:" for a private one) on the calling
// thread, which becomes the only thread that may use it, as above, with the
// repositories of the scope that undo restores through.
std::unique_ptr<LocalDataCore> openLocalDataCore(const std::string& path, Scheduler& storage, LocalTaskScope scope,
                                                 RepositoryClocks clocks);

}  // namespace velmo
