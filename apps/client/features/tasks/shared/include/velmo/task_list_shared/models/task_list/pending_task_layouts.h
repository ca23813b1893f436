#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"

namespace velmo {

// A task reorder remembers the rows around its insertion point, so the block
// stays beside them when the data around it changes before the write lands.
struct PendingTaskReorder {
  TaskReorderEvent event;
  std::optional<std::string> beforeId;
  std::optional<std::string> afterId;

  static PendingTaskReorder capture(const TaskReorderEvent& event, const TaskListPaneState& state);
  TaskListPaneState apply(const TaskListPaneState& state) const;
  bool isShownBy(const TaskListPaneState& state) const;
};

struct PendingProjectSectionReorder {
  TaskSectionReorderEvent event;
  std::optional<std::string> beforeId;
  std::optional<std::string> afterId;

  static PendingProjectSectionReorder capture(const TaskSectionReorderEvent& event, const TaskListPaneState& state);
  TaskListPaneState apply(const TaskListPaneState& state) const;
  bool isShownBy(const TaskListPaneState& state) const;
};

struct PendingMembershipDrop {
  TaskSectionMembershipDropEvent event;
  TaskListPaneState apply(const TaskListPaneState& state) const;
  bool isShownBy(const TaskListPaneState& state) const;
};

// Tasks that left the list by a drop on a sidebar item: hidden at once.
struct PendingDepartedTasks {
  std::set<std::string> taskIds;
  TaskListPaneState apply(const TaskListPaneState& state) const;
  bool isShownBy(const TaskListPaneState& state) const;
};

using PendingTaskLayout =
    std::variant<PendingTaskReorder, PendingProjectSectionReorder, PendingMembershipDrop, PendingDepartedTasks>;

// One held move; the pane keeps the hold it was given and settles that one.
struct PendingTaskLayoutHold {
  PendingTaskLayout layout;
  bool isWritten = false;
  int reconcileCount = 0;
};

// The list pane's moves that the data does not show yet, oldest first, laid
// over every state it renders until the data shows them or their writes settle.
class PendingTaskLayouts {
 public:
  using HoldRef = std::shared_ptr<PendingTaskLayoutHold>;

  HoldRef holdReorder(const TaskReorderEvent& event, const TaskListPaneState& rendered);
  HoldRef holdProjectSectionReorder(const TaskSectionReorderEvent& event, const TaskListPaneState& rendered);
  HoldRef holdMembershipDrop(const TaskSectionMembershipDropEvent& event);
  HoldRef holdDepartedTasks(const std::vector<std::string>& taskIds);

  TaskListPaneState apply(const TaskListPaneState& state) const;
  // Drops written holds and holds the state shows; true when any went.
  bool reconcile(const TaskListPaneState& state);
  // Called once when the hold's write has completed; true when the hold went.
  bool settle(const HoldRef& hold, const TaskListPaneState& state, bool succeeded);
  bool hasUnsettledMembershipDrop() const;
  void clear() { holds_.clear(); }
  bool empty() const { return holds_.empty(); }

 private:
  HoldRef add(PendingTaskLayout layout);
  std::vector<HoldRef> holds_;
};

}  // namespace velmo
