#pragma once

#include <memory>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// A snapshot of a task list. Tasks are shared, so a screen can tell an
// unchanged task by its identity.
using TaskList = std::vector<std::shared_ptr<const Task>>;

TaskList makeTaskList(std::vector<Task> tasks);

// Keeps the earlier object of every task that is equal by value to the one
// before, and drops a snapshot whose tasks are all the very same objects as
// the last one passed on. Errors pass through and leave the memory as it was.
Observable<TaskList> shareUnchangedTasks(Observable<TaskList> source);

}  // namespace velmo
