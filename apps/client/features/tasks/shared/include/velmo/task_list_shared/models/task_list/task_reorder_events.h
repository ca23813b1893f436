#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"

namespace velmo {

// Tasks moved to a position. The index counts the destination's tasks after
// the moved ones have been taken out.
struct TaskReorderEvent {
  std::vector<std::string> taskIds;
  std::size_t destinationInsertIndex = 0;
  std::optional<std::string> sourceSectionId;
  std::optional<std::string> destinationSectionId;

  TaskReorderEvent withDestinationInsertIndex(std::size_t index) const;
  bool operator==(const TaskReorderEvent&) const = default;
};

// A project section moved among the list's other sections.
struct TaskSectionReorderEvent {
  std::string sectionId;
  std::size_t destinationInsertIndex = 0;
  bool operator==(const TaskSectionReorderEvent&) const = default;
};

struct DropPoint {
  double x = 0;
  double y = 0;
  bool operator==(const DropPoint&) const = default;
};

// Tasks dropped onto another section of a grouped list, to join it.
struct TaskSectionMembershipDropEvent {
  std::vector<std::string> taskIds;
  std::vector<std::string> sourceSectionIds;
  std::string destinationSectionId;
  DropPoint dropPosition;
  bool operator==(const TaskSectionMembershipDropEvent& other) const {
    return taskIds == other.taskIds && sourceSectionIds == other.sourceSectionIds &&
           destinationSectionId == other.destinationSectionId && dropPosition == other.dropPosition;
  }
};

std::string toString(const TaskReorderEvent& event);
std::string toString(const TaskSectionReorderEvent& event);
std::ostream& operator<<(std::ostream& out, const TaskReorderEvent& event);

// The previews: the result of a move on a list, before its write lands.
// They never change their inputs; every lookup goes through sets built once.
TaskList applyTaskReorderEvent(const TaskReorderEvent& event, const TaskList& tasks);
// A missing or unknown destination section leaves the sections as they are:
// the layout settles with the write.
std::vector<TaskSection> applyTaskReorderEventToSections(const TaskReorderEvent& event,
                                                         const std::vector<TaskSection>& sections);
TaskListPaneReady applyTaskReorderPreview(const TaskReorderEvent& event, const TaskListPaneReady& ready);
TaskListPaneState applyTaskSectionMembershipPreview(const TaskSectionMembershipDropEvent& event,
                                                    const TaskListPaneState& state);

// Turns a reorder of the visible rows into a new order of every stored task:
// tasks the view hides keep their slots. Gives the stored order unchanged when
// the visible rows cannot be matched to it.
std::vector<std::string> orderedTaskIdsAfterVisibleReorder(const TaskReorderEvent& event,
                                                           const std::vector<std::string>& fullTaskIds,
                                                           const TaskListPaneReady& visible);

// The section holding the first moved task, else the first section.
std::string sourceSectionIdForMovedTasks(const std::vector<std::string>& taskIds,
                                         const std::vector<TaskSection>& sections);
bool canAcceptTaskSectionMembershipDrop(const std::string& destinationSectionId,
                                        const std::vector<TaskSection>& sections,
                                        const std::vector<std::string>& taskIds);

}  // namespace velmo
