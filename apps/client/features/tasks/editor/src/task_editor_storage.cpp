/*
 * Reads run on the storage thread for the editor: the catalog of projects, areas and sections, and
 * one task looked up in a single list's current contents. Both take the first value each
 * repository stream delivers.
 */
#include "task_editor_storage.h"

namespace velmo::editor_storage {

TaskEditorCatalog readCatalog(LocalDataCore& core) {
  TaskEditorCatalog catalog;
  // A missing repository leaves its part of the catalog empty instead of failing.
  if (core.projects) catalog.projects = firstValue(core.projects->watchActiveProjects());
  if (core.areas) catalog.areas = firstValue(core.areas->watchActiveAreas());
  if (core.projectSections) catalog.sections = firstValue(core.projectSections->watchAllProjectSections());
  return catalog;
}

// Picks the stream for the source kind. Smart lists and tag results have no stream here, so the
// task is reported absent. Otherwise ids are compared over one reading, and a copy of the first
// match is returned.
std::optional<Task> taskInList(LocalDataCore& core, const TaskListSource& source, const std::string& taskId,
                               CalendarDay today) {
  struct ListOf {
    TaskRepositoryImpl& tasks;
    CalendarDay today;
    std::optional<Observable<TaskList>> operator()(const InboxTaskListSource&) const {
      return tasks.watchInboxTasks(std::nullopt, today);
    }
    std::optional<Observable<TaskList>> operator()(const SystemTaskListSource& s) const {
      return tasks.watchSystemTaskListTasks(s.listId, today);
    }
    std::optional<Observable<TaskList>> operator()(const AreaTaskListSource& s) const {
      return tasks.watchAreaContentTasks(s.areaId);
    }
    std::optional<Observable<TaskList>> operator()(const ProjectTaskListSource& s) const {
      return tasks.watchProjectTasks(s.projectId);
    }
    std::optional<Observable<TaskList>> operator()(const SmartListTaskListSource&) const { return std::nullopt; }
    std::optional<Observable<TaskList>> operator()(const TagResultsTaskListSource&) const { return std::nullopt; }
  };
  const auto list = std::visit(ListOf{*core.tasks, today}, source);
  if (!list) return std::nullopt;
  for (const auto& task : firstValue(*list)) {
    if (task->id == taskId) return *task;
  }
  return std::nullopt;
}

}  // namespace velmo::editor_storage
