#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/requests/task_create_request.h"
#include "velmo/tasks/requests/task_update_requests.h"

namespace velmo {

// The checks a write request must pass before anything is written. Each
// returns the first rule it breaks, as a failure whose message is shown to the
// user as it stands; the checks run in a fixed order, so the same request
// always reports the same rule. Checks that need stored data (does the task
// exist, is its project active) are the repository's.
using TaskValidation = Result<void, TaskValidationFailure>;

inline constexpr std::string_view kDateOnlyMessage = "Deadline and When dates must be date-only values.";

[[nodiscard]] TaskValidation assertTaskCreateRequest(const TaskRepositoryCreateRequest& request);
// Each request in order, and no two giving the same id.
[[nodiscard]] TaskValidation assertTaskCreateRequests(const std::vector<TaskRepositoryCreateRequest>& requests);
[[nodiscard]] TaskValidation assertTaskDetailUpdateRequest(const TaskDetailUpdateRequest& request);
[[nodiscard]] TaskValidation assertTaskDeadlineUpdateRequest(const TaskDeadlineUpdateRequest& request);
[[nodiscard]] TaskValidation assertTaskWhenUpdateRequest(const TaskWhenUpdateRequest& request);
[[nodiscard]] TaskValidation assertTaskTagsUpdateRequest(const TaskTagsUpdateRequest& request);

// The building blocks, each also used alone. Absent values pass.
[[nodiscard]] TaskValidation assertNonEmptyTaskIds(const std::vector<std::string>& taskIds);
[[nodiscard]] TaskValidation assertDateOnly(CalendarDay day);
[[nodiscard]] TaskValidation assertValidWhenValue(const OptionalTaskWhen& when);
[[nodiscard]] TaskValidation assertValidDeadlinePatch(const TaskFieldPatch<CalendarDay>& patch);
// Its shape first, then that its schedule ever reaches a next date, so a
// repeating task can always be completed.
[[nodiscard]] TaskValidation assertValidRecurrence(const std::optional<TaskRecurrenceRule>& rule);
[[nodiscard]] TaskValidation assertValidChecklistSync(const std::optional<TaskChecklistSyncRequest>& request);
[[nodiscard]] TaskValidation assertValidAttachmentSync(const std::optional<TaskAttachmentSyncRequest>& request);

}  // namespace velmo
