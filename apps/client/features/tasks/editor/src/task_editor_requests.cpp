/*
 * Turns an editor draft into the requests the task layer accepts: a full edit request, a create
 * request, a patch holding only the fields that differ from what was installed, and a repository
 * create request with a resolved placement. Drafts pass through buildTaskEditRequest or
 * buildTaskCreateRequest. For edits, taskDetailUpdateRequestFor compares the edited request with
 * the request built from the state the editor opened on, and withLinesAddedMeanwhile puts back
 * checklist lines stored since then. For creates, taskCreateRequestWithResolvedDestination maps
 * typed destination and section names onto catalog ids before taskRepositoryCreateRequestFor picks
 * the placement. Name lookups compare case-folded titles and take the first match in catalog
 * order.
 */
#include "velmo/task_editor/task_editor_requests.h"

#include <set>

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// Notes made only of white space count as no notes, so both " \n " and "" give nullopt rather than
// an empty string.
std::optional<std::string> trimmedNotes(const std::string& notes) {
  std::string trimmed(trimWhiteSpace(notes));
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// Absent text stays absent, while present text is converted to UTF-8 even when it is empty.
std::optional<std::string> utf8(const std::optional<std::u16string>& text) {
  if (!text) return std::nullopt;
  return toUtf8(*text);
}

// A reminder time only counts when the when value carries a date; with no date, whenDate is empty
// and the draft's reminder is dropped.
std::optional<TaskReminderTimeOfDay> reminderWithDate(const TaskEditorDraft& draft) {
  return whenDate(draft.when) ? draft.reminderTime : std::nullopt;
}

// Two equal optionals, including two empty ones, give the unchanged marker; otherwise
// taskFieldPatchOf builds the patch from the edited value, whether it is set or empty.
template <class T>
TaskFieldPatch<T> patchBetween(const std::optional<T>& edited, const std::optional<T>& installed) {
  if (edited == installed) return TaskFieldUnchanged{};
  return taskFieldPatchOf(edited);
}

// Returns the first item whose case-folded title equals the case-folded name, or nullptr. With
// projects "Home" and then "home", a search for "HOME" returns the earlier one in the vector.
template <class Item>
const Item* titledNamed(const std::vector<Item>& items, const std::string& name) {
  const std::string folded = caseFolded(name);
  for (const auto& item : items) {
    if (caseFolded(item.title) == folded) return &item;
  }
  return nullptr;
}

// Works like titledNamed but skips archived and trashed sections. When a project id is given, it
// also skips sections of other projects; with nullopt it searches sections of every project.
const ProjectSection* liveSectionNamed(const std::vector<ProjectSection>& sections, const std::string& name,
                                       const std::optional<std::string>& projectId) {
  const std::string folded = caseFolded(name);
  for (const auto& section : sections) {
    if (section.isArchived || section.isTrashed) continue;
    if (projectId && section.projectId != *projectId) continue;
    if (caseFolded(section.title) == folded) return &section;
  }
  return nullptr;
}

}  // namespace

// Each with-helper returns a changed copy and leaves the receiver as it was.
TaskCreateRequest TaskCreateRequest::withAfterTaskId(std::optional<std::string> taskId) const {
  auto copy = *this;
  copy.afterTaskId = std::move(taskId);
  return copy;
}

TaskCreateRequest TaskCreateRequest::withSectionId(std::optional<std::string> sectionIdValue) const {
  auto copy = *this;
  copy.sectionId = std::move(sectionIdValue);
  return copy;
}

// A section replaces the current one only when given, so passing nullopt keeps the existing
// sectionId; callers reset it first when it must not carry over.
TaskCreateRequest TaskCreateRequest::filedTo(CreatableTaskListSource to, std::optional<std::string> section) const {
  auto copy = *this;
  copy.source = std::move(to);
  if (section) copy.sectionId = std::move(section);
  return copy;
}

// Title and notes are trimmed and checklist rows normalised; everything else is copied. The
// draft's destination is carried only when the task home was actually selected.
TaskEditRequest buildTaskEditRequest(const TaskEditorDraft& draft, const std::string& taskId) {
  return TaskEditRequest{
      .taskId = taskId,
      .title = trimmedTitleText(draft.title),
      .notes = trimmedNotes(draft.notes),
      .tagNames = draft.tags,
      .when = draft.when,
      .deadline = draft.deadline,
      .recurrenceRule = draft.recurrenceRule,
      .checklistItems = normalizeTaskEditorChecklistRows(draft.checklistItems),
      .attachments = draft.attachments,
      .destinationName = utf8(draft.naturalLanguageDestinationName),
      .reminderTime = reminderWithDate(draft),
      .destination = draft.taskHome.isSelected ? std::optional(draft.taskHome.destination) : std::nullopt,
  };
}

// Uses the same conversion as edits, plus the section name, the new id, the given section and the
// source. afterTaskId starts empty and is set only through withAfterTaskId.
TaskCreateRequest buildTaskCreateRequest(const TaskEditorDraft& draft, const std::string& taskId,
                                         std::optional<std::string> sectionId, CreatableTaskListSource source) {
  return TaskCreateRequest{
      .title = trimmedTitleText(draft.title),
      .notes = trimmedNotes(draft.notes),
      .tags = draft.tags,
      .when = draft.when,
      .deadline = draft.deadline,
      .recurrenceRule = draft.recurrenceRule,
      .checklistItems = normalizeTaskEditorChecklistRows(draft.checklistItems),
      .attachments = draft.attachments,
      .destinationName = utf8(draft.naturalLanguageDestinationName),
      .sectionName = utf8(draft.naturalLanguageSectionName),
      .reminderTime = reminderWithDate(draft),
      .id = taskId,
      .afterTaskId = std::nullopt,
      .sectionId = std::move(sectionId),
      .destination = draft.taskHome.isSelected ? std::optional(draft.taskHome.destination) : std::nullopt,
      .source = std::move(source),
  };
}

// Fills each patch from a comparison between the edited request and the installed one, so
// unchanged fields are not rewritten. A blank edited title falls back to the installed title,
// because a title is always sent.
std::optional<TaskDetailUpdateRequest> taskDetailUpdateRequestFor(const TaskEditRequest& edited,
                                                                  const TaskEditRequest& installed,
                                                                  std::optional<TaskMovementDestination> destination) {
  TaskDetailUpdateRequest update{
      .taskId = edited.taskId,
      .title = edited.title.empty() ? installed.title : edited.title,
      .notes = patchBetween(edited.notes, installed.notes),
      .when = patchBetween(edited.when, installed.when),
      .deadline = patchBetween(edited.deadline, installed.deadline),
      .recurrence = patchBetween(edited.recurrenceRule, installed.recurrenceRule),
      .reminderTime = patchBetween(edited.reminderTime, installed.reminderTime),
      .destination = std::move(destination),
  };
  // The repository resolves tag names to the user's tags (made when missing).
  if (edited.tagNames != installed.tagNames) update.tagIds = edited.tagNames;
  // The checklist and attachments are sent whole, and only when their lists differ from the
  // installed ones.
  if (edited.checklistItems != installed.checklistItems) update.checklist = TaskChecklistSyncRequest{edited.checklistItems};
  if (edited.attachments != installed.attachments) update.attachments = taskAttachmentSyncRequestOf(edited.attachments);

  // An update equal to this bare one means every patch is unchanged and no tags, checklist,
  // attachments or destination were set. For example, blanking the title alone falls back to the
  // installed title and yields nullopt.
  const TaskDetailUpdateRequest nothing{.taskId = edited.taskId, .title = installed.title};
  if (update == nothing) return std::nullopt;
  return update;
}

// Appends stored lines that neither the installed snapshot nor the request mentions by id, so
// lines stored after the editor opened are not dropped by the sync. Example: installed {a,b},
// request {a, new}, stored {a,b,c} appends only c. Line b is known from the snapshot, so its
// absence from the request still stands as a removal. Items without ids never enter the known set,
// and deleted stored lines are skipped.
TaskChecklistSyncRequest withLinesAddedMeanwhile(TaskChecklistSyncRequest request, const Task& stored,
                                                 const std::vector<TaskChecklistUpsertItem>& installed) {
  std::set<std::string> known;
  for (const auto& item : installed) {
    if (item.id) known.insert(*item.id);
  }
  for (const auto& item : request.items) {
    if (item.id) known.insert(*item.id);
  }
  for (const auto& line : stored.checklistItems) {
    if (line.isDeleted || known.contains(line.id)) continue;
    request.items.push_back({line.id, line.title, line.isCompleted});
  }
  return request;
}

// Projects are searched before areas, so a name matching both resolves to the project, with no
// section.
std::optional<TaskMovementDestination> taskEditorDestinationNamed(const TaskEditorCatalog& catalog,
                                                                  const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  if (const auto* project = titledNamed(catalog.projects, *name)) return TaskMovementProject{project->id, std::nullopt};
  if (const auto* area = titledNamed(catalog.areas, *name)) return TaskMovementArea{area->id};
  return std::nullopt;
}

// A selected destination wins, and a request with neither name is returned as it is. Otherwise the
// search starts from the project of the current source, if the source is a project.
TaskCreateRequest taskCreateRequestWithResolvedDestination(const TaskEditorCatalog& catalog, TaskCreateRequest request) {
  if (request.destination || (!request.destinationName && !request.sectionName)) return request;
  std::optional<std::string> projectId;
  if (const auto* source = std::get_if<ProjectTaskListSource>(&request.source)) projectId = source->projectId;
  if (request.destinationName) {
    if (const auto* project = titledNamed(catalog.projects, *request.destinationName)) {
      // When the named project differs from the current one, a section chosen for the old project
      // is dropped; naming the current project keeps it.
      if (project->id != projectId) request.sectionId.reset();
      projectId = project->id;
      request = request.filedTo(ProjectTaskListSource{project->id});
    } else if (const auto* area = titledNamed(catalog.areas, *request.destinationName)) {
      // Areas have no sections, so both the project and the section are cleared; a section name
      // then searches every project.
      projectId.reset();
      request.sectionId.reset();
      request = request.filedTo(AreaTaskListSource{area->id});
    }
  }
  if (!request.sectionName) return request;
  // With a known project, the section must belong to it. No match leaves the request as it is.
  if (projectId) {
    if (const auto* section = liveSectionNamed(catalog.sections, *request.sectionName, projectId)) {
      return request.withSectionId(section->id);
    }
    return request;
  }
  // With no project, the first live section with that name in any project moves the task into that
  // section's project. Example: an inbox request with sectionName "Later" matching section s of
  // project p becomes source p with sectionId s.
  if (const auto* section = liveSectionNamed(catalog.sections, *request.sectionName, std::nullopt)) {
    return request.filedTo(ProjectTaskListSource{section->projectId}, section->id);
  }
  return request;
}

namespace {

// Maps each destination kind to a placement. None goes to the anytime system list, a project keeps
// its section, and areas and the inbox map directly; any other kind fails with a validation error.
Result<TaskCreatePlacement, TaskFailure> placementForExplicitDestination(const TaskMovementDestination& destination) {
  if (std::holds_alternative<TaskMovementNone>(destination)) {
    return TaskCreateSystemListPlacement{SystemTaskListId::anytime, std::nullopt};
  }
  if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    return TaskCreateProjectPlacement{project->projectId, project->sectionId, std::nullopt};
  }
  if (const auto* area = std::get_if<TaskMovementArea>(&destination)) {
    return TaskCreateAreaPlacement{area->areaId, std::nullopt};
  }
  if (std::holds_alternative<TaskMovementInbox>(destination)) return TaskCreateInboxPlacement{};
  return std::unexpected(TaskFailure(TaskValidationFailure{"Task Editor cannot create a task in this destination."}));
}

}  // namespace

// An explicit destination uses placementForExplicitDestination. Otherwise the placement comes from
// the source, section and afterTaskId. afterTaskId is ignored once a destination name was typed,
// since that name may have refiled the request to another list.
Result<TaskRepositoryCreateRequest, TaskFailure> taskRepositoryCreateRequestFor(const TaskCreateRequest& request) {
  Result<TaskCreatePlacement, TaskFailure> placement =
      request.destination
          ? placementForExplicitDestination(*request.destination)
          : Result<TaskCreatePlacement, TaskFailure>(*taskCreatePlacementFor(
                asTaskListSource(request.source), request.destinationName ? std::nullopt : request.afterTaskId,
                request.sectionId));
  if (!placement) return std::unexpected(placement.error());
  TaskRepositoryCreateRequest out{
      .id = request.id,
      .title = request.title,
      .placement = std::move(*placement),
      .notes = request.notes,
      .tags = request.tags,
      .when = request.when,
      .deadline = request.deadline,
      .recurrence = request.recurrenceRule,
      .reminderTime = request.reminderTime,
  };
  // New checklist lines carry only title and completion, never stored ids. Attachments are
  // attached only when there are any.
  for (const auto& item : request.checklistItems) out.checklistItems.push_back({item.title, item.isCompleted});
  if (!request.attachments.empty()) out.attachments = taskAttachmentSyncRequestOf(request.attachments);
  return out;
}

}  // namespace velmo
