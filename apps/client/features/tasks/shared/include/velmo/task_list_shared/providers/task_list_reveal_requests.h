#pragma once

#include <optional>
#include <string>
#include <variant>

#include "velmo/task_list_shared/config/task_list_config.h"

namespace velmo {

struct TaskListRevealTask {
  std::string taskId;
  bool operator==(const TaskListRevealTask&) const = default;
};
struct TaskListRevealProjectSection {
  std::string sectionId;
  bool operator==(const TaskListRevealProjectSection&) const = default;
};
using TaskListRevealTarget = std::variant<TaskListRevealTask, TaskListRevealProjectSection>;

// A request to show a task or a section in its list.
struct TaskListReveal {
  std::string location;  // the list page's route path
  CreatableTaskListSource source;
  TaskListRevealTarget target;
  bool openEditor = false;

  TaskListReveal withEditorOpen() const;
  bool operator==(const TaskListReveal&) const = default;
};

// The route path of an area's or a project's page. The id is percent-encoded
// so that no id can reach another route.
std::string areaRevealLocation(const std::string& areaId);
std::string projectRevealLocation(const std::string& projectId);
// A path with its percent-escapes decoded, for comparing routes.
std::string decodedRoutePath(const std::string& path);

struct TaskListRevealRequest {
  TaskListReveal reveal;
  std::string originPath;
  bool arrived = false;
};

// The app-wide holder of the one pending reveal: it becomes ready when the
// router reaches the list, and the list whose source matches takes it once.
class TaskListRevealRequests {
 public:
  void request(TaskListReveal reveal, const std::string& currentPath);
  void routeChanged(const std::string& path);
  std::optional<TaskListReveal> take(const CreatableTaskListSource& source);
  const std::optional<TaskListRevealRequest>& state() const { return pending_; }

 private:
  std::optional<TaskListRevealRequest> pending_;
  std::uint64_t generation_ = 0;
  std::uint64_t takenGeneration_ = 0;
};

}  // namespace velmo
