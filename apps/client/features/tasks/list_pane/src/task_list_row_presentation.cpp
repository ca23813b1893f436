/*
 * Builds a task row's display state, starting from the row that fromTask gives and marking
 * canceled tasks. It then adds a When chip and a Deadline chip, both worked out against today's
 * date, with short dates formatted for the given locale. The When chip exists only for active
 * tasks planned on a date. The Deadline chip shows for any status, as long as the task has a
 * deadline.
 */
#include "velmo/task_list_pane/task_list_row_presentation.h"

#include "velmo/task_list_shared/mappers/locale_dates.h"

namespace velmo {

namespace {

std::optional<TaskWorkspaceTaskRowWhenPresentation> whenChip(const Task& task, CalendarDay today,
                                                             const std::string& localeName) {
  const auto* date = task.when ? std::get_if<TaskWhenDate>(&*task.when) : nullptr;
  if (!date) return std::nullopt;
  // A date after today shows that date. Today or any earlier date falls through to the slot, so an
  // overdue plan reads as "Today" or as its time of day.
  if (date->date > today) {
    const std::string label = formatShortDateChip(date->date, localeName);
    return TaskWorkspaceTaskRowWhenPresentation{TaskWorkspaceTaskRowWhenKind::futureDate, label, "When: " + label};
  }
  switch (date->slot) {
    case TaskWhenSlot::morning:
      return TaskWorkspaceTaskRowWhenPresentation{TaskWorkspaceTaskRowWhenKind::morning, "Morning", "When: This Morning"};
    case TaskWhenSlot::afternoon:
      return TaskWorkspaceTaskRowWhenPresentation{TaskWorkspaceTaskRowWhenKind::afternoon, "Afternoon",
                                                  "When: This Afternoon"};
    case TaskWhenSlot::evening:
      return TaskWorkspaceTaskRowWhenPresentation{TaskWorkspaceTaskRowWhenKind::evening, "Evening", "When: This Evening"};
    case TaskWhenSlot::day: break;
  }
  return TaskWorkspaceTaskRowWhenPresentation{TaskWorkspaceTaskRowWhenKind::today, "Today", "When: Today"};
}

std::optional<TaskWorkspaceTaskRowDeadlinePresentation> deadlineChip(const Task& task, CalendarDay today,
                                                                     const std::string& localeName) {
  if (!task.deadline) return std::nullopt;
  // Before today gives error, today gives warning with the label "Today", and later days give
  // neutral with the short date.
  const auto tone = *task.deadline < today    ? TaskWorkspaceTaskRowDeadlineTone::error
                    : *task.deadline == today ? TaskWorkspaceTaskRowDeadlineTone::warning
                                              : TaskWorkspaceTaskRowDeadlineTone::neutral;
  const std::string label = *task.deadline == today ? "Today" : formatShortDateChip(*task.deadline, localeName);
  return TaskWorkspaceTaskRowDeadlinePresentation{label, "Deadline: " + label, tone, true};
}

}  // namespace

TaskWorkspaceTaskRowPresentation taskListRowPresentation(const Task& task, CalendarDay today,
                                                         const std::string& localeName, bool showsTodayChip) {
  auto presentation = TaskWorkspaceTaskRowPresentation::fromTask(task);
  presentation.isCanceled = task.status == TaskStatus::canceled;
  if (task.status == TaskStatus::active) {
    presentation.when = whenChip(task, today, localeName);
    // Only the plain Today chip is dropped; morning, afternoon and evening chips stay even when
    // showsTodayChip is false.
    if (presentation.when && presentation.when->kind == TaskWorkspaceTaskRowWhenKind::today && !showsTodayChip) {
      presentation.when.reset();
    }
  }
  presentation.deadline = deadlineChip(task, today, localeName);
  return presentation;
}

}  // namespace velmo
