#include "velmo/tasks/repositories/task_list.h"

#include <unordered_map>

namespace velmo {

TaskList makeTaskList(std::vector<Task> tasks) {
  TaskList list;
  list.reserve(tasks.size());
  for (Task& task : tasks) list.push_back(std::make_shared<const Task>(std::move(task)));
  return list;
}

namespace {

// What one subscription remembers of the last list it passed on.
struct UnchangedTasksMemory {
  TaskList last;
  std::unordered_map<std::string, std::shared_ptr<const Task>> byId;
  bool passedOn = false;

  // The incoming list with earlier objects put back; none when nothing changed.
  std::optional<TaskList> next(const TaskList& incoming) {
    TaskList shared;
    shared.reserve(incoming.size());
    for (const auto& task : incoming) {
      const auto earlier = byId.find(task->id);
      shared.push_back(earlier != byId.end() && *earlier->second == *task ? earlier->second : task);
    }
    if (passedOn && shared == last) return std::nullopt;  // same objects, same order
    last = shared;
    byId.clear();
    for (const auto& task : last) byId.emplace(task->id, task);
    passedOn = true;
    return shared;
  }
};

}  // namespace

Observable<TaskList> shareUnchangedTasks(Observable<TaskList> source) {
  return Observable<TaskList>([source = std::move(source)](Observer<TaskList> out) {
    auto memory = std::make_shared<UnchangedTasksMemory>();
    return source.subscribe(
        [out, memory](const TaskList& incoming) {
          if (auto list = memory->next(incoming)) out.value(*list);
        },
        [out](std::exception_ptr error) { out.error(error); });
  });
}

}  // namespace velmo
