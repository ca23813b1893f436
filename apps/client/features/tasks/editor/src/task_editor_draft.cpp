/*
 * Builds the editable draft a task editor works on, either from an existing task or from the list
 * a new task is being created in, and turns it back into saveable checklist data. A task's or
 * create context's home becomes a movement destination, and checklist rows get process-local ids
 * so the editor can track rows, including new ones. The draft then decides which optional fields
 * start visible, and `normalizeTaskEditorChecklistRows` turns the edited rows into upsert items.
 */
#include "velmo/task_editor/task_editor_draft.h"

#include <atomic>

#include "velmo/tasks/domain/white_space.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

std::string newTaskEditorChecklistRowLocalId() {
  // The static atomic counter makes ids unique for the life of the process, e.g.
  // "checklist-row-1", then "checklist-row-2". Ids are not reused or persisted.
  static std::atomic<std::uint64_t> counter{0};
  return "checklist-row-" + std::to_string(++counter);
}

// An area or project home whose id is missing falls through to `TaskMovementNone`, as does any
// other home type. Every returned draft has its flag set to false.
TaskEditorTaskHomeDraft taskEditorTaskHomeDraftForTask(const Task& task) {
  switch (task.homeType) {
    case TaskHomeType::inbox:
      return {TaskMovementInbox{}, false};
    case TaskHomeType::area:
      if (task.areaId) return {TaskMovementArea{*task.areaId}, false};
      break;
    case TaskHomeType::project:
      if (task.projectId) return {TaskMovementProject{*task.projectId, task.sectionId}, false};
      break;
    default:
      break;
  }
  return {TaskMovementNone{}, false};
}

TaskEditorTaskHomeDraft taskEditorTaskHomeDraftForCreate(const std::optional<std::string>& sectionId,
                                                         const CreatableTaskListSource& source) {
  struct Home {
    const std::optional<std::string>& sectionId;
    TaskMovementDestination operator()(const InboxTaskListSource&) const { return TaskMovementInbox{}; }
    TaskMovementDestination operator()(const SystemTaskListSource&) const { return TaskMovementNone{}; }
    TaskMovementDestination operator()(const AreaTaskListSource& s) const { return TaskMovementArea{s.areaId}; }
    // Only project sources use the section id. Inbox, system and area sources ignore it.
    TaskMovementDestination operator()(const ProjectTaskListSource& s) const {
      return TaskMovementProject{s.projectId, sectionId};
    }
  };
  return {std::visit(Home{sectionId}, source), false};
}

TaskEditorDraft createTaskEditorDraftForTask(const Task& task) {
  TaskEditorDraft draft;
  draft.title = fromUtf8(task.title);
  draft.notes = task.notes.value_or("");
  draft.tags = task.tags;
  draft.when = task.when;
  draft.reminderTime = task.reminderTime;
  draft.deadline = task.deadline;
  draft.recurrenceRule = task.recurrenceRule;
  draft.taskHome = taskEditorTaskHomeDraftForTask(task);
  for (const auto& item : task.checklistItems) {
    // Deleted items are left out. Each kept item gets a fresh local row id and keeps its stored
    // id, and the row's deleted flag starts false.
    if (item.isDeleted) continue;
    draft.checklistItems.push_back({newTaskEditorChecklistRowLocalId(), item.id, item.title, item.isCompleted, false});
  }
  // Existing attachments are paired with an empty optional.
  for (const auto& attachment : task.attachments) draft.attachments.push_back({attachment, std::nullopt});
  return draft;
}

TaskEditorDraft createTaskEditorDraftForCreate(std::optional<CalendarDay> deadline, TaskEditorTaskHomeDraft taskHome,
                                               OptionalTaskWhen when) {
  // Fields not set here keep their defaults, so title, notes, tags and checklist start empty.
  TaskEditorDraft draft;
  draft.when = std::move(when);
  draft.taskHome = std::move(taskHome);
  draft.deadline = deadline;
  return draft;
}

bool taskEditorHasRenderableChecklistItems(const TaskEditorDraft& draft) {
  // Rows marked deleted stay in the vector until save, so an empty check alone would count them.
  return std::ranges::any_of(draft.checklistItems, [](const auto& row) { return !row.isDeleted; });
}

std::set<TaskEditorOptionalField> taskEditorVisibleFieldsForDraft(const TaskEditorDraft& draft) {
  std::set<TaskEditorOptionalField> fields;
  // A field starts visible only when it already holds content. Notes made only of blanks stay
  // hidden.
  if (!isBlank(draft.notes)) fields.insert(TaskEditorOptionalField::notes);
  if (taskEditorHasRenderableChecklistItems(draft)) fields.insert(TaskEditorOptionalField::checklist);
  if (!draft.attachments.empty()) fields.insert(TaskEditorOptionalField::attachments);
  if (draft.when) fields.insert(TaskEditorOptionalField::when);
  if (!draft.tags.empty()) fields.insert(TaskEditorOptionalField::tags);
  if (draft.deadline) fields.insert(TaskEditorOptionalField::deadline);
  // The destination field shows when either natural-language name is present.
  if (draft.naturalLanguageDestinationName || draft.naturalLanguageSectionName) {
    fields.insert(TaskEditorOptionalField::destination);
  }
  return fields;
}

// The title is converted to UTF-8 before trimming, so the result is UTF-8.
std::string trimmedTitleText(const std::u16string& title) { return std::string(trimWhiteSpace(toUtf8(title))); }

bool taskEditorTitleHasValue(const TaskEditorDraft& draft) { return !trimmedTitleText(draft.title).empty(); }

std::vector<TaskChecklistUpsertItem> normalizeTaskEditorChecklistRows(const std::vector<TaskEditorChecklistRow>& rows) {
  std::vector<TaskChecklistUpsertItem> items;
  for (const auto& row : rows) {
    // Deleted rows and rows whose title trims to nothing are dropped, and the rest keep their
    // order. For example, "  milk " is saved as "milk", and "   " is skipped.
    if (row.isDeleted) continue;
    std::string title(trimWhiteSpace(row.title));
    if (title.empty()) continue;
    items.push_back({row.id, std::move(title), row.isCompleted});
  }
  return items;
}

}  // namespace velmo
