#pragma once

#include <functional>
#include <memory>
#include <string>

#include "velmo/app_undo/workspace_feedback_ports.h"
#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// Where a screen's write failures are shown and reported.
struct WorkspaceFeedback {
  std::shared_ptr<AppToasts> toasts;
  std::shared_ptr<WorkspaceDiagnostics> diagnostics;
};

inline constexpr const char* kWriteErrorToastId = "workspace.write-error";

// One attempt of a write, answering on the UI thread. Must be safe to run
// again: "Try again" repeats it unchanged.
using WorkspaceAttemptDone = std::function<void(Result<void, TaskFailure>)>;
using WorkspaceAttempt = std::function<void(WorkspaceAttemptDone)>;

// "That Task is no longer available.", "That Project ...": names the kind of
// row that went missing.
std::string notFoundMessage(const TaskNotFoundFailure& failure);

// Runs a write and shows its failure: the failure's own message for a
// validation failure or a missing row (5 s), the caller's text with
// "Try again" for storage and conflict failures (until dismissed). Every
// failure toast has one id, so a new failure replaces the last. `done` gets
// whether the first attempt succeeded; a retry that succeeds later calls
// onRetrySucceeded instead.
void runWorkspaceWriteWith(std::string failureMessage, WorkspaceAttempt write, WorkspaceFeedback feedback,
                           std::function<void()> onRetrySucceeded, std::function<void(bool)> done = {});

}  // namespace velmo
