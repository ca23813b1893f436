#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/views/task_view_state.h"

namespace velmo {

// The parts of one view that an update changes; an absent part stays.
struct TaskViewFieldChanges {
  std::optional<std::string> name;
  std::optional<std::vector<TaskViewFilter>> filters;
  std::optional<TaskViewSort> sort;
  std::optional<TaskViewGroup> group;
  std::optional<TaskRowFields> rowFields;
  std::optional<bool> showProjects;

  bool isEmpty() const { return !name && !filters && !sort && !group && !rowFields && !showProjects; }
  bool operator==(const TaskViewFieldChanges&) const = default;
};

// One planned write of a list's views.
struct CreateTaskView {
  TaskViewConfig config;
  int position = 1;  // the view's index in the new list, the built-in view counted
  bool operator==(const CreateTaskView&) const = default;
};
struct UpdateTaskView {
  std::string viewId;
  TaskViewFieldChanges changes;
  bool operator==(const UpdateTaskView&) const = default;
};
struct DeleteTaskView {
  std::string viewId;
  bool operator==(const DeleteTaskView&) const = default;
};
struct ReorderTaskViews {
  std::vector<std::string> viewIds;  // every view but "all", in the new order
  bool operator==(const ReorderTaskViews&) const = default;
};
struct SetActiveTaskView {
  std::string viewId;
  bool operator==(const SetActiveTaskView&) const = default;
};

using TaskViewWrite = std::variant<CreateTaskView, UpdateTaskView, DeleteTaskView, ReorderTaskViews, SetActiveTaskView>;

// Where the saved views of the built-in lists are kept. Writes never judge
// names, filters or ids: the view controller does.
class TaskViewRepository {
 public:
  virtual ~TaskViewRepository() = default;

  virtual Observable<TaskViewState> watchScope(const SystemTaskListScope& scope) = 0;
  virtual Result<void, TaskFailure> createView(const SystemTaskListScope& scope, const TaskViewConfig& config,
                                               int position) = 0;
  virtual Result<void, TaskFailure> updateView(const SystemTaskListScope& scope, const std::string& viewId,
                                               const TaskViewFieldChanges& changes) = 0;
  virtual Result<void, TaskFailure> deleteView(const SystemTaskListScope& scope, const std::string& viewId) = 0;
  virtual Result<void, TaskFailure> reorderViews(const SystemTaskListScope& scope,
                                                 const std::vector<std::string>& orderedViewIds) = 0;
  virtual Result<void, TaskFailure> setActiveView(const SystemTaskListScope& scope, const std::string& viewId) = 0;
  // All of the writes in one transaction, in order, or none of them.
  virtual Result<void, TaskFailure> applyWrites(const SystemTaskListScope& scope,
                                                const std::vector<TaskViewWrite>& writes) = 0;
};

// Calls the repository operation the write stands for.
Result<void, TaskFailure> applyTaskViewWrite(TaskViewRepository& repository, const SystemTaskListScope& scope,
                                             const TaskViewWrite& write);

}  // namespace velmo
