#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/data/providers/local_data_providers.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The live lists the screens read, as the latest state of their stream. Each
// is read on the storage thread from the open account's repositories (the
// data core's) and arrives on the application thread; another account, or
// none, opens it anew. The built-in lists and the Inbox follow the current
// day (a new day rebuilds them) and live on when unwatched; a project's, an
// area's and one task's stream are dropped once nobody watches them.
// Writes go through the storage facade (localDataStorageProvider) as jobs.
extern const ProviderFamily<AsyncValue<TaskList>, SystemTaskListId> systemListTasksStreamProvider;
extern const Provider<AsyncValue<TaskList>> inboxTasksStreamProvider;
extern const ProviderFamily<AsyncValue<TaskList>, std::string> projectTasksStreamProvider;
extern const ProviderFamily<AsyncValue<TaskList>, std::string> areaContentTasksStreamProvider;
extern const ProviderFamily<AsyncValue<std::optional<Task>>, std::string> taskByIdStreamProvider;
extern const Provider<AsyncValue<std::vector<Tag>>> tagsStreamProvider;
extern const ProviderFamily<AsyncValue<TaskViewState>, SystemTaskListId> storedTaskViewStateProvider;

}  // namespace velmo
