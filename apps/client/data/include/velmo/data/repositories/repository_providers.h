#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/data/providers/local_data_providers.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/data/repositories/sync_rejection_repository.h"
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

// Every repository of the open account, built over its database and scope
// and rebuilt when either changes (another account, no account). Each keeps
// the database it was built over alive. None is dropped while unwatched.
extern const Provider<std::shared_ptr<TaskRepository>> taskRepositoryProvider;
extern const Provider<std::shared_ptr<ProjectRepositoryImpl>> projectRepositoryProvider;
extern const Provider<std::shared_ptr<AreaRepositoryImpl>> areaRepositoryProvider;
extern const Provider<std::shared_ptr<ProjectSectionRepositoryImpl>> projectSectionRepositoryProvider;
extern const Provider<std::shared_ptr<TagsRepositoryImpl>> tagsRepositoryProvider;
extern const Provider<std::shared_ptr<SidebarPlacementRepositoryImpl>> sidebarPlacementRepositoryProvider;
extern const Provider<std::shared_ptr<RecentlyDeletedRepository>> recentlyDeletedRepositoryProvider;
extern const Provider<std::shared_ptr<AttachmentsRepositoryImpl>> attachmentsRepositoryProvider;
extern const Provider<std::shared_ptr<SmartListRepository>> smartListRepositoryProvider;
extern const Provider<std::shared_ptr<TaskViewRepository>> taskViewRepositoryProvider;
// Also rebuilt when the UTC clock changes.
extern const Provider<std::shared_ptr<SyncRejectionRepository>> syncRejectionRepositoryProvider;

// The live lists the screens read, as the latest state of their stream.
// The built-in lists and the Inbox follow the current day (a new day rebuilds
// them) and live on when unwatched; a project's, an area's and one task's
// stream are dropped once nobody watches them.
extern const ProviderFamily<AsyncValue<TaskList>, SystemTaskListId> systemListTasksStreamProvider;
extern const Provider<AsyncValue<TaskList>> inboxTasksStreamProvider;
extern const ProviderFamily<AsyncValue<TaskList>, std::string> projectTasksStreamProvider;
extern const ProviderFamily<AsyncValue<TaskList>, std::string> areaContentTasksStreamProvider;
extern const ProviderFamily<AsyncValue<std::optional<Task>>, std::string> taskByIdStreamProvider;
extern const Provider<AsyncValue<std::vector<Tag>>> tagsStreamProvider;
extern const ProviderFamily<AsyncValue<TaskViewState>, SystemTaskListId> storedTaskViewStateProvider;

}  // namespace velmo
