/*
 * Applies one task view write to the repository by visiting the write variant and calling the
 * matching repository method: create, update, delete, reorder or set active. The list scope goes
 * with every call. The repository's result is returned as is, so any failure comes from the
 * repository alone.
 */
#include "velmo/tasks/views/task_view_writes.h"

namespace velmo {

Result<void, TaskFailure> applyTaskViewWrite(TaskViewRepository& repository, const SystemTaskListScope& scope,
                                             const TaskViewWrite& write) {
  struct Apply {
    TaskViewRepository& repository;
    const SystemTaskListScope& scope;
    Result<void, TaskFailure> operator()(const CreateTaskView& w) const {
      return repository.createView(scope, w.config, w.position);
    }
    Result<void, TaskFailure> operator()(const UpdateTaskView& w) const {
      return repository.updateView(scope, w.viewId, w.changes);
    }
    Result<void, TaskFailure> operator()(const DeleteTaskView& w) const { return repository.deleteView(scope, w.viewId); }
    Result<void, TaskFailure> operator()(const ReorderTaskViews& w) const {
      return repository.reorderViews(scope, w.viewIds);
    }
    Result<void, TaskFailure> operator()(const SetActiveTaskView& w) const {
      return repository.setActiveView(scope, w.viewId);
    }
  };
  return std::visit(Apply{repository, scope}, write);
}

}  // namespace velmo
