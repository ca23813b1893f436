#pragma once

#include <functional>
#include <string>

#include "velmo/base/result.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// A write the user asked for from a screen: a job with the data core on the
// storage thread.
using WorkspaceWrite = std::function<Result<void, TaskFailure>(LocalDataCore&)>;

// Runs a workspace write on the storage thread and answers, on the
// application thread, whether it succeeded; never throws. A failure (what the
// write returned or threw, or no open account) is reported with the failure
// text ("Unable to dismiss the notice.") as its reason. The app shell
// overrides this with its own runner, which also shows the failure to the
// user and offers to run the write again.
using WorkspaceWriteRunner =
    std::function<void(const std::string& failureText, WorkspaceWrite write, std::function<void(bool)> done)>;

extern const Provider<WorkspaceWriteRunner> workspaceWriteRunnerProvider;

}  // namespace velmo
