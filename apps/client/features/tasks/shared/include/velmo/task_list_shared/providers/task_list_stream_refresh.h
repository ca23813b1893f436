#pragma once

#include <optional>

#include "velmo/data/providers/provider_container.h"
#include "velmo/tasks/models/sidebar.h"

namespace velmo {

// The retry of a list page that shows its error: drops the cached task stream
// of that one list (the Inbox's without an id) so it starts a fresh query.
void invalidateTaskListTasksStream(ProviderContainer& container, std::optional<SystemTaskListId> systemListId);

}  // namespace velmo
