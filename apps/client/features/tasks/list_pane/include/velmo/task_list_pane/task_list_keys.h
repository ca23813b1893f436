#pragma once

#include <optional>
#include <variant>

#include "velmo/task_list_pane/task_list_command_table.h"
#include "velmo/task_workspace/item_list_keys.h"

namespace velmo {

// The keys the list's editing bindings use.
enum class TaskListKey { d, k, m, s, t, e, r, o, v, up, down, bracketLeft, bracketRight, period, comma };

enum class TaskListPickerKind { when, deadline, move, tags, repeat };

struct OpenCursorTaskPicker {
  TaskListPickerKind picker = TaskListPickerKind::when;
  bool operator==(const OpenCursorTaskPicker&) const = default;
};
struct PasteTasksCommand {
  bool operator==(const PasteTasksCommand&) const = default;
};

using TaskListKeyIntent = std::variant<TaskListCommand, OpenCursorTaskPicker, PasteTasksCommand>;

struct TaskListKeyTableOptions {
  bool apple = false;  // Command as the primary modifier; Control+, bound
  bool readOnly = false;
  bool canCreate = false;
};

// The editing binding of a key press: modifiers must match exactly. A
// read-only pane binds nothing; a pane that cannot create has no paste.
std::optional<TaskListKeyIntent> taskListIntentForKey(TaskListKey key, KeyModifiers modifiers,
                                                      const TaskListKeyTableOptions& options);

}  // namespace velmo
