/*
 * Declares what a page hands to a task list and what it gets back. A page describes sections of
 * entries, each either a task or a row of its own, plus options, and wraps them in a
 * TaskWorkspaceTaskListMapping. The mapping yields item-list sections, options and callbacks, and
 * reports back through one OnIntent callback as a TaskWorkspaceTaskListIntent variant. Selections
 * convert both ways between the item list's form and the task form. All data of one build sits in
 * a single immutable State shared by every copy of the mapping.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "velmo/task_workspace/item_list_state.h"
#include "velmo/task_workspace/task_row_presentation.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// Wraps a task as one alternative of TaskWorkspaceEntry, so tasks and custom rows can share one
// entries vector.
struct TaskWorkspaceTaskEntry {
  Task task;
};

// A row of the page's own among the tasks (the Logbook's milestones); its id
// never equals a task id and never reaches an event or the task selection.
struct TaskWorkspaceCustomEntry {
  std::string id;
  std::function<void()> onActivate;
  // The position is optional, so the handler has to cope with none being given.
  std::function<void(std::optional<WorkspacePoint> globalPosition)> onContextMenu;
};

using TaskWorkspaceEntry = std::variant<TaskWorkspaceTaskEntry, TaskWorkspaceCustomEntry>;
// Gives one id for either alternative, so code can key rows without checking which kind of entry
// it holds.
std::string taskWorkspaceEntryId(const TaskWorkspaceEntry& entry);

// Controls whether a section shows its header: always, only when its entries are not empty, or
// never.
enum class TaskWorkspaceTaskSectionHeaderVisibility { always, whenNotEmpty, never };
enum class TaskWorkspaceTaskDropMode { reorder, sectionMembership };

struct TaskWorkspaceTaskSection {
  std::string id;
  std::optional<std::string> title;
  TaskWorkspaceTaskSectionHeaderVisibility headerVisibility = TaskWorkspaceTaskSectionHeaderVisibility::always;
  // Defaults to a non-null empty vector, so readers need no null check. Being a pointer to const,
  // copies of a section share the entries rather than duplicating them.
  std::shared_ptr<const std::vector<TaskWorkspaceEntry>> entries = std::make_shared<const std::vector<TaskWorkspaceEntry>>();
  bool canReorder = true;
  bool acceptsMembershipDrop = true;
  bool isSelectable = true;

  // Builds the entries from plain tasks.
  static TaskWorkspaceTaskSection ofTasks(std::string id, std::optional<std::string> title,
                                          TaskWorkspaceTaskSectionHeaderVisibility visibility, const std::vector<Task>& tasks);
  // Takes entries as given, which is the way to mix in custom rows.
  static TaskWorkspaceTaskSection ofEntries(std::string id, std::optional<std::string> title,
                                            TaskWorkspaceTaskSectionHeaderVisibility visibility,
                                            std::vector<TaskWorkspaceEntry> entries);
};

// The id of the single headerless section that flat() creates.
inline constexpr const char* kFlatTaskSectionId = "flat";

// Every flag defaults to enabled and the drop mode to reordering; a page turns off what it does
// not support.
struct TaskWorkspaceTaskListOptions {
  bool reorderEnabled = true;
  bool sidebarDragEnabled = true;
  bool allowsSidebarHover = true;
  bool sectionReorderEnabled = true;
  bool completionEnabled = true;
  bool deleteEnabled = true;
  TaskWorkspaceTaskDropMode dropMode = TaskWorkspaceTaskDropMode::reorder;
  double sectionSpacing = 24;
};

// The selection in task terms; a section cursor excludes a task selection.
class TaskWorkspaceTaskListSelection {
 public:
  TaskWorkspaceTaskListSelection() = default;
  TaskWorkspaceTaskListSelection(std::optional<std::string> cursorTaskId, std::optional<std::string> cursorEntryId,
                                 std::optional<std::string> cursorSectionId, std::vector<std::string> selectedTaskIds);

  const std::optional<std::string>& cursorTaskId() const { return cursorTaskId_; }
  const std::optional<std::string>& cursorEntryId() const { return cursorEntryId_; }
  const std::optional<std::string>& cursorSectionId() const { return cursorSectionId_; }
  const std::vector<std::string>& selectedTaskIds() const { return selected_; }  // in selection order
  bool isSelected(const std::string& taskId) const;
  friend bool operator==(const TaskWorkspaceTaskListSelection& a, const TaskWorkspaceTaskListSelection& b);

 private:
  // Three separate cursors: a task id, an entry id and a section id.
  std::optional<std::string> cursorTaskId_, cursorEntryId_, cursorSectionId_;
  std::vector<std::string> selected_;
};

using CustomEntryTest = std::function<bool(const std::string& id)>;
// The test lets the conversion tell custom rows from tasks, so a custom id never ends up among the
// selected task ids.
TaskWorkspaceTaskListSelection taskListSelectionFromItemList(const ItemListSelection& selection,
                                                             const CustomEntryTest& isCustomEntry);
// The reverse direction, for handing a task selection back to the item list.
ItemListSelection itemListSelectionFromTaskList(const TaskWorkspaceTaskListSelection& selection);

struct TaskWorkspaceSelectionChanged { TaskWorkspaceTaskListSelection selection; };
struct TaskWorkspaceSectionSelected { std::string sectionId; };
struct TaskWorkspaceSectionActivated { std::string sectionId; };
struct TaskWorkspaceTaskActivated { std::string taskId; };
struct TaskWorkspaceTaskContextMenuRequested {
  Task task;
  std::optional<WorkspacePoint> position;
};
// Equality lets callers compare delete requests by their id lists.
struct TaskWorkspaceTasksDeleteRequested {
  std::vector<std::string> taskIds;
  friend bool operator==(const TaskWorkspaceTasksDeleteRequested&, const TaskWorkspaceTasksDeleteRequested&) = default;
};
// The new task is placed relative to this existing task.
struct TaskWorkspaceTaskAddRequested { std::string anchorTaskId; };
struct TaskWorkspaceTaskMoveRequested {
  std::vector<std::string> taskIds;
  // None when the move has no destination section.
  std::optional<std::string> destinationSectionId;
  int destinationInsertIndex = 0;
};
struct TaskWorkspaceSectionMoveRequested {
  std::string sectionId;
  int destinationInsertIndex = 0;
};
struct TaskWorkspaceTaskMembershipDropRequested {
  std::vector<std::string> taskIds;
  std::string targetSectionId;
  // The sections the dragged tasks came from, one list beside the task ids.
  std::vector<std::string> sourceSectionIds;
  WorkspacePoint globalPosition;
};
struct TaskWorkspaceTasksDroppedOnSidebar {
  std::vector<std::string> taskIds;
  // The result from the sidebar target that took the drop.
  SidebarDropResult dropCompletion;
};
struct TaskWorkspaceTaskCompletionChanged {
  std::string taskId;
  bool completed = false;
};

using TaskWorkspaceTaskListIntent =
    std::variant<TaskWorkspaceSelectionChanged, TaskWorkspaceSectionSelected, TaskWorkspaceSectionActivated,
                 TaskWorkspaceTaskActivated, TaskWorkspaceTaskContextMenuRequested, TaskWorkspaceTasksDeleteRequested,
                 TaskWorkspaceTaskAddRequested, TaskWorkspaceTaskMoveRequested, TaskWorkspaceSectionMoveRequested,
                 TaskWorkspaceTaskMembershipDropRequested, TaskWorkspaceTasksDroppedOnSidebar,
                 TaskWorkspaceTaskCompletionChanged>;

// One build of a task list: its sections as the item list takes them, and
// the item list's reports turned into task events. Each build holds its own
// sections, so a page may hand new ones from inside `onIntent`.
class TaskWorkspaceTaskListMapping {
 public:
  using OnIntent = std::function<void(const TaskWorkspaceTaskListIntent&)>;
  using PresentationForTask = std::function<std::optional<TaskWorkspaceTaskRowPresentation>(const Task&)>;

  // isFlat marks a mapping built by flat().
  TaskWorkspaceTaskListMapping(std::vector<TaskWorkspaceTaskSection> sections, TaskWorkspaceTaskListOptions options,
                               OnIntent onIntent, bool isFlat = false);

  // The flat form: one headerless section "flat", then the trailing one.
  static TaskWorkspaceTaskListMapping flat(const std::vector<Task>& tasks,
                                           std::optional<TaskWorkspaceTaskSection> trailingSection,
                                           TaskWorkspaceTaskListOptions options, OnIntent onIntent);

  std::vector<ItemSection> itemSections() const;
  ItemListOptions itemListOptions(std::function<bool(const Task&)> canDragTask) const;
  ItemListCallbacks callbacks() const;
  // Ids of the custom entries in this build's sections, kept in State.
  const std::set<std::string>& customEntryIds() const { return state_->customIds; }

  // Returns null for an unknown id. The pointer stays valid while any copy of this mapping keeps
  // the shared State alive.
  const TaskWorkspaceEntry* entry(const std::string& id) const;
  // Used when presentationForTask gives nothing for the task.
  TaskWorkspaceTaskRowPresentation presentation(const Task& task, const PresentationForTask& presentationForTask) const;
  // The row's checkbox callback, or none when completion is off.
  std::function<void(std::optional<bool>)> completionCallback(const std::string& taskId) const;

 private:
  struct State {
    std::vector<TaskWorkspaceTaskSection> sections;
    TaskWorkspaceTaskListOptions options;
    OnIntent onIntent;
    bool isFlat = false;
    std::set<std::string> customIds;
    void raise(const TaskWorkspaceTaskListIntent& intent) const;
    const TaskWorkspaceEntry* find(const std::string& id) const;
    // Filters a list of ids down to those that are not custom entries.
    std::vector<std::string> tasksOnly(const std::vector<std::string>& ids) const;
  };
  // A copy of the mapping is cheap and sees the same sections, because the State is shared and
  // never changes after construction.
  std::shared_ptr<const State> state_;
};

}  // namespace velmo
