// New projects built from existing content: a copy of a project, and a task
// turned into a project of its checklist.

#include <map>

#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "../project_sections/section_rows.h"

namespace velmo {
namespace {

// Checklist lines worth carrying over: not deleted, not blank.
std::vector<ChecklistItem> keptChecklistItems(const Task& task) {
  // Keeps checklist lines that are not deleted and whose title is not blank, in their original
  // order.
  std::vector<ChecklistItem> kept;
  for (const auto& item : task.checklistItems) {
    if (!item.isDeleted && !isBlank(item.title)) kept.push_back(item);
  }
  return kept;
}

// Builds a request that places a titled task in the project. The section and afterTaskId are
// optional.
TaskRepositoryCreateRequest taskInProject(const std::string& projectId, std::optional<std::string> sectionId,
                                          std::optional<std::string> afterTaskId, std::string title) {
  TaskRepositoryCreateRequest request;
  request.title = std::move(title);
  request.placement = TaskCreateProjectPlacement{projectId, std::move(sectionId), std::move(afterTaskId)};
  return request;
}

}  // namespace

// The source project, its live sections and its tasks are read before the transaction. Everything
// new is then written inside one transaction, so a failure leaves no partial copy. The copy's
// title goes through insertProject and is trimmed again.
Result<Project, TaskFailure> ProjectRepositoryImpl::duplicateProject(const std::string& projectId) {
  return runWrite([&] {
    const auto source = readProject(projectId);
    if (!source) throw TaskFailureException(TaskNotFoundFailure{"project", projectId});
    const auto sections = database_.projectSections().select(
        "WHERE project_id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL "
        "ORDER BY sort_key, id",
        {projectId, scope_.accessScopeId});
    const auto tasks = tasks_->readProjectTasks(projectId);

    const std::string copyId = database_.transaction([&] {
      const std::string id = insertProject(source->areaId, source->title, std::nullopt);
      if (source->notes) writeProjectNotes(id, source->notes);
      if (source->when) writeProjectWhen(id, source->when);
      if (source->deadline) writeProjectDeadline(id, source->deadline);
      if (!source->tags.empty()) writeProjectTags(id, source->tagIds());

      // Maps each source section id to its copy's id, so tasks can be put in the matching new
      // section.
      std::map<std::string, std::string> copiedSections;
      for (const auto& section : sections) {
        copiedSections[section.id] = insertSectionRow(database_, scope_, sortKeys_, id, section.title, clocks_.utc());
      }

      // Each new task is placed after the one created just before it, so the copies keep the order
      // readProjectTasks returned.
      std::optional<std::string> anchor;
      for (const auto& task : tasks) {
        // Only active tasks are copied. Completed and canceled ones are left out.
        if (task.status != TaskStatus::active) continue;
        std::optional<std::string> section;
        // A task whose section was not copied (for example an archived one) goes into the new
        // project with no section.
        if (task.sectionId && copiedSections.contains(*task.sectionId)) section = copiedSections[*task.sectionId];
        TaskRepositoryCreateRequest request = taskInProject(id, section, anchor, task.title);
        request.notes = task.notes;
        request.tags = task.tags;
        request.when = task.when;
        request.deadline = task.deadline;
        // Each checklist line carries over its title and completion, without deleted or blank
        // lines.
        for (const auto& item : keptChecklistItems(task)) request.checklistItems.push_back({item.title, item.isCompleted});
        anchor = tasks_->createTasksInWrite({request}).front().id;
      }
      return id;
    });
    auto copy = readProject(copyId);
    if (!copy) throw StateError("A duplicated project could not be read back.");
    return std::move(*copy);
  });
}

// Turns a task into a project with the same area, notes, dates and tags. Each kept checklist line
// becomes a task, and the original task is removed through deleteTasksInWrite.
Result<Project, TaskFailure> ProjectRepositoryImpl::convertTaskToProject(const std::string& taskId) {
  return runWrite([&] {
    const auto read = tasks_->readTaskById(taskId);
    // A read error is passed on as it is. A successful read that finds no task becomes a not-found
    // failure.
    if (!read) throw TaskFailureException(read.error());
    if (!*read) throw TaskFailureException(TaskNotFoundFailure{"task", taskId});
    const Task& task = **read;
    std::optional<std::string> areaId = task.areaId;
    // A task with no area of its own takes the area of its project. If that project cannot be
    // read, the new project has no area.
    if (!areaId && task.projectId) {
      if (const auto project = readProject(*task.projectId)) areaId = project->areaId;
    }

    const std::string projectId = database_.transaction([&] {
      const std::string id = insertProject(areaId, task.title, std::nullopt);
      if (task.notes) writeProjectNotes(id, task.notes);
      if (task.when) writeProjectWhen(id, task.when);
      if (task.deadline) writeProjectDeadline(id, task.deadline);
      if (!task.tagIds.empty()) writeProjectTags(id, task.tagIds);

      std::optional<std::string> anchor;
      std::vector<std::string> done;
      for (const auto& item : keptChecklistItems(task)) {
        // Each new task goes after the previous one, so the checklist order is kept. The ids of
        // completed lines are collected for a single completion call.
        anchor = tasks_->createTasksInWrite({taskInProject(id, std::nullopt, anchor, item.title)}).front().id;
        if (item.isCompleted) done.push_back(*anchor);
      }
      if (!done.empty()) tasks_->completeTasksInWrite(done);
      // A completed or canceled task gives the project the same status. Its open tasks are
      // completed or canceled to match. An active task leaves the project active, as insertProject
      // created it.
      if (task.status == TaskStatus::completed) {
        writeProjectStatus(id, ProjectOpenTaskResolution::complete, ProjectStatus::completed);
      } else if (task.status == TaskStatus::canceled) {
        writeProjectStatus(id, ProjectOpenTaskResolution::cancel, ProjectStatus::canceled);
      }
      // The original task is removed in the same transaction as the new project, so the conversion
      // either happens fully or not at all.
      tasks_->deleteTasksInWrite({taskId});
      return id;
    });
    auto project = readProject(projectId);
    if (!project) throw StateError("A converted project could not be read back.");
    return std::move(*project);
  });
}

}  // namespace velmo
