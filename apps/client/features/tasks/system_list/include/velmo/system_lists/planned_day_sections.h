#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

// Whether a task passes the active view's filters; an empty one passes all.
using TaskFilter = std::function<bool(const Task&)>;
// The tasks the filter passes, in order.
TaskList filteredTasks(const TaskList& tasks, const TaskFilter& filter);

// Today's sections: "today" (no header), then "this-morning",
// "this-afternoon", "this-evening" for the preferred slots.
std::vector<TaskSection> buildTodayTaskSections(const TaskList& tasks, const std::set<TaskWhenSlot>& slots);
// Tomorrow's: "tomorrow", then "tomorrow-morning", ... for the preferred slots.
std::vector<TaskSection> buildTomorrowTaskSections(const TaskList& tasks, const std::set<TaskWhenSlot>& slots);

inline constexpr const char* kDueTomorrowSectionId = "due-tomorrow";
inline constexpr const char* kStillOpenTodaySectionId = "still-open-today";

// Tomorrow's state with the review sections below its own.
struct TomorrowReviewSections {
  TaskListPaneState state;
  std::size_t dueTomorrowCount = 0;
  std::size_t stillOpenTodayCount = 0;  // also while the section is collapsed
  std::set<std::string> reviewTaskIds;
};

// Appends "Due tomorrow" (the due tasks not already shown) and "Still open
// today" (rows only while expanded) to a ready state. A task both due and
// still open is reviewed once, under "Due tomorrow". Tasks the filter hides
// leave both sections and the counts but stay among the base task ids. Any
// other state comes back unchanged.
TomorrowReviewSections addTomorrowReviewSections(const TaskListPaneState& state, const TaskList& dueTomorrow,
                                                 const TaskList& stillOpenToday, const TaskFilter& filter,
                                                 bool isStillOpenTodayExpanded);

// Whether a reorder may touch these sections: never the review's.
bool isTomorrowReviewSection(const std::string& sectionId);

// "1 task · 2 due"; empty when both counts are zero.
std::string tomorrowSubtitle(std::size_t taskCount, std::size_t dueCount);

}  // namespace velmo
