/*
 * Builds the context menu for a task row as a tree of entries, and finds an entry in that tree by
 * key. Every key gets the "task-context-menu-" prefix, and callers match on the prefixed key.
 * Which entries appear depends on the context: the task's status, recurrence rule, project or
 * area, whether several rows are selected, which start shortcuts are offered and which time-of-day
 * slots are enabled. Separators and headers are entries too, told apart by their kind.
 */
#include "velmo/task_list_pane/task_row_menu.h"

#include "velmo/tasks/domain/task_recurrence_labels.h"

namespace velmo {

namespace {

constexpr const char* kPrefix = "task-context-menu-";

// Prefixes the key, so item("when", ...) gets the key "task-context-menu-when".
TaskRowMenuEntry item(const std::string& key, std::string label, std::string icon = {}) {
  return TaskRowMenuEntry{.key = kPrefix + key, .label = std::move(label), .icon = std::move(icon)};
}

TaskRowMenuEntry separator() { return TaskRowMenuEntry{.kind = TaskRowMenuEntry::Kind::separator}; }

TaskRowMenuEntry header(const std::string& key, std::string text) {
  return TaskRowMenuEntry{.kind = TaskRowMenuEntry::Kind::header, .key = kPrefix + key, .label = std::move(text)};
}

TaskRowMenuEntry shortcutsSubmenu(const TaskRowMenuContext& context) {
  auto shortcuts = item("shortcuts", "Shortcuts");
  shortcuts.children.push_back(header("shortcuts-when-header", "When"));
  shortcuts.children.push_back(item("shortcuts-today", "Today"));
  // Time-of-day presets appear only for enabled slots; Today, Someday and Clear are always
  // offered.
  if (context.enabledSlots.contains(TaskWhenSlot::morning)) {
    shortcuts.children.push_back(item("shortcuts-this-morning", "This morning"));
  }
  if (context.enabledSlots.contains(TaskWhenSlot::afternoon)) {
    shortcuts.children.push_back(item("shortcuts-this-afternoon", "This afternoon"));
  }
  if (context.enabledSlots.contains(TaskWhenSlot::evening)) {
    shortcuts.children.push_back(item("shortcuts-this-evening", "This evening"));
  }
  shortcuts.children.push_back(item("shortcuts-someday", "Someday"));
  shortcuts.children.push_back(item("shortcuts-clear", "Clear"));
  return shortcuts;
}

std::optional<TaskRowMenuEntry> repeatEntry(const TaskRowMenuContext& context) {
  // A multiple selection gets no Repeat entry at all.
  if (context.isMultipleSelected) return std::nullopt;
  const Task& task = *context.task;
  // Without a rule, Repeat... is a plain entry. With a rule it becomes a submenu headed by the
  // rule's formatted label.
  if (!task.recurrenceRule) return item("repeat", "Repeat...", "repeat");
  auto repeat = item("repeat", "Repeat", "repeat");
  repeat.children.push_back(header("repeat-header", formatTaskRecurrenceLabel(*task.recurrenceRule, true)));
  auto skip = item("skip-occurrence", "Skip this one");
  skip.trailing = context.skipOccurrenceHint;
  repeat.children.push_back(std::move(skip));
  repeat.children.push_back(item("change-repeat", "Change repeat..."));
  repeat.children.push_back(separator());
  repeat.children.push_back(item("stop-repeating", "Stop repeating"));
  return repeat;
}

}  // namespace

std::vector<TaskRowMenuEntry> buildTaskRowMenuEntries(const TaskRowMenuContext& context) {
  // context.task must be non-null, because it is dereferenced right away.
  const Task& task = *context.task;
  const bool single = !context.isMultipleSelected;
  std::vector<TaskRowMenuEntry> entries;
  entries.push_back(item("when", "When...", "calendar"));
  if (context.offersStartToday) entries.push_back(item("start-today", "Start Today", "sun"));
  if (context.offersMoveToTomorrow) entries.push_back(item("move-to-tomorrow", "Move to Tomorrow", "sunset"));
  entries.push_back(item("move", "Move...", "arrow-right"));
  entries.push_back(item("tags", "Tags...", "tag"));
  entries.push_back(item("deadline", "Deadline...", "flag"));
  // Active tasks get a Complete submenu; any other status gets Reopen Task instead.
  if (task.status == TaskStatus::active) {
    auto complete = item("complete", "Complete");
    complete.children.push_back(item("complete-mark-completed", "Mark as Completed", "circle-check"));
    complete.children.push_back(item("complete-mark-canceled", "Mark as Canceled", "circle-x"));
    entries.push_back(std::move(complete));
  } else {
    entries.push_back(item("reopen", "Reopen Task", "rotate-ccw"));
  }
  entries.push_back(shortcutsSubmenu(context));
  entries.push_back(separator());
  if (auto repeat = repeatEntry(context)) entries.push_back(std::move(*repeat));
  if (single) {
    entries.push_back(item("get-info", "Get Info...", "info"));
    entries.push_back(item("duplicate", "Duplicate Task", "copy"));
    entries.push_back(item("convert-to-project", "Convert to Project...", "circle-dot"));
  }
  auto remove = item("delete", "Delete Task", "trash-2");
  remove.destructive = true;
  entries.push_back(std::move(remove));
  // A task with a project is offered removal from the project only, even if it also has an area.
  if (task.projectId) {
    entries.push_back(separator());
    entries.push_back(item("remove-from-project", "Remove from Project", "circle-minus"));
  } else if (task.areaId) {
    entries.push_back(separator());
    entries.push_back(item("remove-from-area", "Remove from Area", "circle-minus"));
  }
  entries.push_back(separator());
  // The Show in entries need a single selection, but the separator before them is added in every
  // case.
  if (single && task.projectId) {
    entries.push_back(item("show-in-project", "Show in Project", "arrow-up-right"));
  } else if (single && task.areaId) {
    entries.push_back(item("show-in-area", "Show in Area", "arrow-up-right"));
  }
  // Share and Log Completed are always listed, and always disabled.
  auto share = item("share", "Share...", "share");
  share.enabled = false;
  entries.push_back(std::move(share));
  auto log = item("log-completed", "Log Completed", "archive");
  log.enabled = false;
  entries.push_back(std::move(log));
  return entries;
}

const TaskRowMenuEntry* findTaskRowMenuEntry(const std::vector<TaskRowMenuEntry>& entries, const std::string& key) {
  // Searches depth-first in menu order, a parent before its children. The returned pointer points
  // into entries and is valid only while that vector lives unchanged.
  for (const auto& entry : entries) {
    if (entry.key == key) return &entry;
    if (const auto* found = findTaskRowMenuEntry(entry.children, key)) return found;
  }
  return nullptr;
}

}  // namespace velmo
