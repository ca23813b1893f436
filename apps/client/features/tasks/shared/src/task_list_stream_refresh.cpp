/*
 * Invalidates the tasks stream for the given system list, or the inbox tasks stream when no system
 * list id is passed, so its watchers reload.
 */
#include "velmo/task_list_shared/providers/task_list_stream_refresh.h"

#include "velmo/data/repositories/repository_providers.h"

namespace velmo {

void invalidateTaskListTasksStream(ProviderContainer& container, std::optional<SystemTaskListId> systemListId) {
  if (systemListId) {
    container.invalidate(systemListTasksStreamProvider(*systemListId));
  } else {
    container.invalidate(inboxTasksStreamProvider);
  }
}

}  // namespace velmo
