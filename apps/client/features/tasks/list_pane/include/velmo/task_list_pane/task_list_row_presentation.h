#pragma once

#include <string>

#include "velmo/base/instant.h"
#include "velmo/task_workspace/task_row_presentation.h"

namespace velmo {

// What a row of a list pane shows: the task's own look, its finished state,
// and its When and deadline chips worded for today in the locale. Today's
// own list shows no "Today" chip: every row there is today's.
TaskWorkspaceTaskRowPresentation taskListRowPresentation(const Task& task, CalendarDay today,
                                                         const std::string& localeName, bool showsTodayChip = true);

}  // namespace velmo
