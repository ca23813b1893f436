#pragma once

#include <optional>
#include <string>
#include <variant>

namespace velmo {

// Where a move sends tasks. The task repository applies them; every move but
// to the Logbook also makes a finished task active again.

// The Inbox: no area, project or section; anytime; no reminder.
struct TaskMovementInbox {
  bool operator==(const TaskMovementInbox&) const = default;
};

// No home at all (not the Inbox); when and deadline stay.
struct TaskMovementNone {
  bool operator==(const TaskMovementNone&) const = default;
};

struct TaskMovementArea {
  std::string areaId;
  bool operator==(const TaskMovementArea&) const = default;
};

struct TaskMovementProject {
  std::string projectId;
  std::optional<std::string> sectionId;
  bool operator==(const TaskMovementProject&) const = default;
};

// When becomes today.
struct TaskMovementToday {
  bool operator==(const TaskMovementToday&) const = default;
};

// When becomes tomorrow, keeping a dated task's slot.
struct TaskMovementTomorrow {
  bool operator==(const TaskMovementTomorrow&) const = default;
};

// When becomes tomorrow in the day slot.
struct TaskMovementUpcoming {
  bool operator==(const TaskMovementUpcoming&) const = default;
};

struct TaskMovementAnytime {
  bool operator==(const TaskMovementAnytime&) const = default;
};

struct TaskMovementSomeday {
  bool operator==(const TaskMovementSomeday&) const = default;
};

// The task gets a deadline: today when it has none.
struct TaskMovementDeadlines {
  bool operator==(const TaskMovementDeadlines&) const = default;
};

// The Logbook: the task is completed.
struct TaskMovementCompleted {
  bool operator==(const TaskMovementCompleted&) const = default;
};

using TaskMovementDestination =
    std::variant<TaskMovementInbox, TaskMovementNone, TaskMovementArea, TaskMovementProject, TaskMovementToday,
                 TaskMovementTomorrow, TaskMovementUpcoming, TaskMovementAnytime, TaskMovementSomeday,
                 TaskMovementDeadlines, TaskMovementCompleted>;

std::string toString(const TaskMovementDestination& destination);

}  // namespace velmo
