#pragma once

#include <functional>
#include <string>

#include "velmo/base/result.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// A write the user asked for from a screen.
using WorkspaceWrite = std::function<Result<void, TaskFailure>()>;

// Runs a workspace write and answers whether it succeeded; never throws. A
// failure is reported with the failure text ("Unable to dismiss the notice.")
// as its reason. The app shell overrides this with its own runner, which also
// shows the failure to the user and offers to run the write again.
using WorkspaceWriteRunner = std::function<bool(const std::string& failureText, const WorkspaceWrite& write)>;

extern const Provider<WorkspaceWriteRunner> workspaceWriteRunnerProvider;

}  // namespace velmo
