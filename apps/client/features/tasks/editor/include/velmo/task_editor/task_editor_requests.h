#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/task_editor/task_editor_draft.h"
#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/requests/task_create_request.h"
#include "velmo/tasks/requests/task_update_requests.h"
#include "velmo/title_parser/parsed_task_intent.h"

namespace velmo {

// What an edit draft says the task should be.
struct TaskEditRequest {
  std::string taskId;
  std::string title;  // trimmed
  std::optional<std::string> notes;  // trimmed; none when empty
  std::vector<std::string> tagNames;
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  std::optional<TaskRecurrenceRule> recurrenceRule;
  std::vector<TaskChecklistUpsertItem> checklistItems;
  std::vector<TaskAttachmentDraft> attachments;
  std::optional<std::string> destinationName;
  std::optional<TaskReminderTimeOfDay> reminderTime;  // only with a dated When
  std::optional<TaskMovementDestination> destination;  // a home the user picked
  bool operator==(const TaskEditRequest&) const = default;
};

// What a create draft says the new task should be.
struct TaskCreateRequest {
  std::string title;
  std::optional<std::string> notes;
  std::vector<std::string> tags;
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  std::optional<TaskRecurrenceRule> recurrenceRule;
  std::vector<TaskChecklistUpsertItem> checklistItems;
  std::vector<TaskAttachmentDraft> attachments;
  std::optional<std::string> destinationName;
  std::optional<std::string> sectionName;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  std::string id;
  std::optional<std::string> afterTaskId;
  std::optional<std::string> sectionId;
  std::optional<TaskMovementDestination> destination;
  CreatableTaskListSource source;

  TaskCreateRequest withAfterTaskId(std::optional<std::string> taskId) const;
  TaskCreateRequest withSectionId(std::optional<std::string> sectionIdValue) const;
  TaskCreateRequest filedTo(CreatableTaskListSource source, std::optional<std::string> sectionId = std::nullopt) const;
  bool operator==(const TaskCreateRequest&) const = default;
};

TaskEditRequest buildTaskEditRequest(const TaskEditorDraft& draft, const std::string& taskId);
TaskCreateRequest buildTaskCreateRequest(const TaskEditorDraft& draft, const std::string& taskId,
                                         std::optional<std::string> sectionId, CreatableTaskListSource source);

// The detail update that takes the task from `installed` (the draft as it was
// opened) to `edited`: changed fields are set or cleared, the rest left
// unchanged, the lists sent only when they changed. None when nothing changed,
// so writes made meanwhile by sync or another window are never reverted. A
// blank edited title keeps the stored one.
std::optional<TaskDetailUpdateRequest> taskDetailUpdateRequestFor(const TaskEditRequest& edited,
                                                                  const TaskEditRequest& installed,
                                                                  std::optional<TaskMovementDestination> destination);

// Keeps the checklist lines the store gained since the editor opened (sync,
// another window), so a sent checklist removes only the lines removed here.
TaskChecklistSyncRequest withLinesAddedMeanwhile(TaskChecklistSyncRequest request, const Task& stored,
                                                 const std::vector<TaskChecklistUpsertItem>& installed);

// Names the title recognised, resolved against what exists.
struct TaskEditorCatalog {
  std::vector<Project> projects;  // active, in catalogue order
  std::vector<Area> areas;
  std::vector<ProjectSection> sections;
  std::vector<std::string> tagNames;
};

// Project first, then area; names compared case-folded.
std::optional<TaskMovementDestination> taskEditorDestinationNamed(const TaskEditorCatalog& catalog,
                                                                  const std::optional<std::string>& name);

// Files the request by the names typed in its title: a project, else an area;
// a typed section within that project or the source's, else the first live
// section of that name anywhere (it wins over a typed area). Filing to another
// project or an area drops the source's section.
TaskCreateRequest taskCreateRequestWithResolvedDestination(const TaskEditorCatalog& catalog, TaskCreateRequest request);

// The repository request for a create, already filed. An explicit home the
// editor cannot create in fails validation.
Result<TaskRepositoryCreateRequest, TaskFailure> taskRepositoryCreateRequestFor(const TaskCreateRequest& request);

// The dismissal's decision.
struct TaskEditorDismissIgnored {
  bool operator==(const TaskEditorDismissIgnored&) const = default;
};
struct TaskEditorDismissCloseEmpty {
  bool operator==(const TaskEditorDismissCloseEmpty&) const = default;
};
struct TaskEditorDismissSubmitCreate {
  TaskCreateRequest request;
  std::optional<ParsedTaskIntent> intent;
  bool operator==(const TaskEditorDismissSubmitCreate&) const = default;
};
struct TaskEditorDismissSubmitEdit {
  TaskEditRequest request;
  std::optional<ParsedTaskIntent> intent;
  bool operator==(const TaskEditorDismissSubmitEdit&) const = default;
};
using TaskEditorDismissDecision = std::variant<TaskEditorDismissIgnored, TaskEditorDismissCloseEmpty,
                                               TaskEditorDismissSubmitCreate, TaskEditorDismissSubmitEdit>;

}  // namespace velmo
