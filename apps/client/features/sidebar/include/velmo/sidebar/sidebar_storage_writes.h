#pragma once

#include <functional>
#include <memory>

#include "velmo/app_undo/undo_commands.h"
#include "velmo/app_undo/workspace_write_feedback.h"
#include "velmo/sidebar/sidebar_controller.h"

namespace velmo {

// The sidebar's writes over the open account's repositories on the storage
// thread, each through the workspace write feedback ("Unable to update the
// sidebar." and the others, with "Try again"). Tree moves and task drops are
// recorded as undo steps while `undo` gives a service.
SidebarWrites sidebarStorageWrites(StorageFacade<LocalDataCore>& facade, WorkspaceFeedback feedback,
                                   std::function<std::shared_ptr<UndoCommands>()> undo,
                                   std::function<void()> expandSmartLists, std::function<bool()> seedDefaults);

}  // namespace velmo
