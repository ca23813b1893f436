#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"

namespace velmo {

// One row of a rendered list as the pane's list model holds it: a section
// header or a task. The key names the row across states ("section:today",
// "task:42", "completed:42" for a finished task under the list).
struct TaskListRow {
  enum class Kind { sectionHeader, task, completedTask };
  std::string key;
  Kind kind = Kind::task;
  std::string sectionId;  // the section the row belongs to; empty in a flat list
  std::shared_ptr<const Task> task;  // none for a header
  std::optional<std::string> title;  // a header's title

  // Same key and same shown content.
  bool sameContent(const TaskListRow& other) const;
};

// The rows of a state in display order: a sectioned list's headers followed
// by their tasks, then the finished tasks. Other states have no rows.
std::vector<TaskListRow> taskListRowsOf(const TaskListPaneState& state);

// Operations turning one row list into another, in the order they must be
// applied, each index valid at the moment it is applied.
struct TaskListRowDiff {
  struct Remove {
    std::size_t index;
    bool operator==(const Remove&) const = default;
  };
  struct Move {
    std::size_t from;
    std::size_t to;
    bool operator==(const Move&) const = default;
  };
  struct Insert {
    std::size_t index;
    bool operator==(const Insert&) const = default;
  };
  std::vector<Remove> removes;  // descending
  std::vector<Move> moves;      // after the removes: taken out at `from`, put in at `to` of the shorter list
  std::vector<Insert> inserts;  // ascending, after the moves; index into the new list
  std::vector<std::size_t> changed;  // kept rows, by new index, whose content differs

  bool empty() const { return removes.empty() && moves.empty() && inserts.empty() && changed.empty(); }
};

// The fewest removes, moves and inserts by row key: rows whose keys keep
// their relative order (the longest such run) stay; every other kept row
// moves once. Keys must be unique within each list.
TaskListRowDiff diffTaskListRows(const std::vector<TaskListRow>& before, const std::vector<TaskListRow>& after);

}  // namespace velmo
