#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/task_list_shared/config/task_list_config.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/requests/task_movement_destination.h"
#include "velmo/tasks/requests/task_sync_requests.h"
#include "velmo/title_parser/task_input_token.h"

namespace velmo {

// One checklist line in the editor. A stored line the user removes stays with
// isDeleted set, so the save knows to delete it; a new line is just dropped.
struct TaskEditorChecklistRow {
  std::string localId;  // unique within the run
  std::optional<std::string> id;  // the stored line's id
  std::string title;
  bool isCompleted = false;
  bool isDeleted = false;
  bool operator==(const TaskEditorChecklistRow&) const = default;
};

// Where the task lives; only a home the user picked (isSelected) is sent as a move.
struct TaskEditorTaskHomeDraft {
  TaskMovementDestination destination = TaskMovementInbox{};
  bool isSelected = false;
  bool operator==(const TaskEditorTaskHomeDraft&) const = default;
};

enum class TaskEditorOptionalField { notes, checklist, attachments, when, tags, deadline, destination };

// Everything the form shows and edits; a plain value.
struct TaskEditorDraft {
  std::u16string title;  // UTF-16, as the title parser and the text field count
  std::string notes;
  std::vector<std::string> tags;
  OptionalTaskWhen when;
  TaskEditorTaskHomeDraft taskHome;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  std::optional<CalendarDay> deadline;
  std::optional<TaskRecurrenceRule> recurrenceRule;
  std::vector<TaskEditorChecklistRow> checklistItems;
  std::vector<TaskAttachmentDraft> attachments;
  std::vector<TaskInputToken> ignoredNaturalLanguageTokens;
  std::optional<std::u16string> naturalLanguageDestinationName;
  std::optional<std::u16string> naturalLanguageSectionName;
  bool isDirty = false;
  bool operator==(const TaskEditorDraft&) const = default;
};

// "checklist-row-<n>" from one counter for the whole run.
std::string newTaskEditorChecklistRowLocalId();

TaskEditorTaskHomeDraft taskEditorTaskHomeDraftForTask(const Task& task);
TaskEditorTaskHomeDraft taskEditorTaskHomeDraftForCreate(const std::optional<std::string>& sectionId,
                                                         const CreatableTaskListSource& source);
TaskEditorDraft createTaskEditorDraftForTask(const Task& task);
TaskEditorDraft createTaskEditorDraftForCreate(std::optional<CalendarDay> deadline, TaskEditorTaskHomeDraft taskHome,
                                               OptionalTaskWhen when);

// The optional rows a freshly installed draft shows.
std::set<TaskEditorOptionalField> taskEditorVisibleFieldsForDraft(const TaskEditorDraft& draft);
bool taskEditorHasRenderableChecklistItems(const TaskEditorDraft& draft);
bool taskEditorTitleHasValue(const TaskEditorDraft& draft);

// The lines a save sends: removed and blank rows left out, titles trimmed.
std::vector<TaskChecklistUpsertItem> normalizeTaskEditorChecklistRows(const std::vector<TaskEditorChecklistRow>& rows);

// The title trimmed of white space, as UTF-8.
std::string trimmedTitleText(const std::u16string& title);

}  // namespace velmo
