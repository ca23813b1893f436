#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/tasks/models/task.h"

namespace velmo {

// One entry of a task row's context menu, as the UI kit's menu draws it.
struct TaskRowMenuEntry {
  enum class Kind { item, header, separator };
  Kind kind = Kind::item;
  std::string key;
  std::string label;
  std::string icon;  // a Lucide glyph name; empty for none
  bool enabled = true;
  bool destructive = false;
  std::optional<std::string> trailing;  // muted text after the label
  std::vector<TaskRowMenuEntry> children;  // a submenu

  bool operator==(const TaskRowMenuEntry&) const = default;
};

// What a row offers: the task, whether it is one of several selected, and
// which optional actions exist for its targets.
struct TaskRowMenuContext {
  std::shared_ptr<const Task> task;
  bool isMultipleSelected = false;
  bool offersStartToday = false;    // some targets start after today, in a list that offers it
  bool offersMoveToTomorrow = false;  // some targets can move to tomorrow
  std::set<TaskWhenSlot> enabledSlots;
  std::optional<std::string> skipOccurrenceHint;
};

// The entries in menu order; an action the row lacks leaves its entry out.
std::vector<TaskRowMenuEntry> buildTaskRowMenuEntries(const TaskRowMenuContext& context);

// The entry with that key, looked for in submenus too.
const TaskRowMenuEntry* findTaskRowMenuEntry(const std::vector<TaskRowMenuEntry>& entries, const std::string& key);

}  // namespace velmo
