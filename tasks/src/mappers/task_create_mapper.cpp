/*
 * Turns a request to create a task into the column values of its new row. The placement is first
 * resolved into a home (area, project and section ids plus home type) and a when. System lists
 * fill in a default when, and Today and Tomorrow demand a today sort key. A recurrence rule
 * supplies the when and reminder that the request leaves out. The result is then checked, since a
 * reminder needs a dated when, and spread into columns, drawing sort keys from the caller's
 * generator in a fixed order.
 */
#include "velmo/tasks/mappers/task_create_mapper.h"

#include "velmo/tasks/domain/reminder_rules.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/mappers/task_when_mapper.h"

namespace velmo {
namespace {

// Where the new task lives and the when its list gives it.
struct NewTaskHome {
  // Stays none for every system list, so such a task has no area, project or section.
  TaskHomeType homeType = TaskHomeType::none;
  std::optional<std::string> areaId;
  std::optional<std::string> projectId;
  std::optional<std::string> sectionId;
  OptionalTaskWhen when;
  bool forcesTodaySortKey = false;  // it must show in Today's manual order from the start
};

Result<NewTaskHome, TaskValidationFailure> systemListHome(SystemTaskListId list, OptionalTaskWhen when,
                                                          CalendarDay today) {
  // Only the when comes from the caller; ids and home type keep their defaults.
  NewTaskHome home{.when = std::move(when)};
  switch (list) {
    case SystemTaskListId::today:
      // A when the caller set is kept, even a different date; only a missing one is filled.
      if (!home.when) home.when = TaskWhenDate{today, TaskWhenSlot::day};
      home.forcesTodaySortKey = true;
      return home;
    case SystemTaskListId::tomorrow:
      if (!home.when) home.when = TaskWhenDate{SystemTaskListQuery::tomorrowDate(today), TaskWhenSlot::day};
      home.forcesTodaySortKey = true;
      return home;
    // Anytime and Deadlines take the task with whatever when it has, none included.
    case SystemTaskListId::anytime:
    case SystemTaskListId::deadlines:
      return home;
    case SystemTaskListId::someday:
      if (!home.when) home.when = TaskWhenSomeday{};
      return home;
    // These two fall through to the refusal below.
    case SystemTaskListId::upcoming:
    case SystemTaskListId::logbook:
      break;
  }
  return validationRefusal("Task creation is not supported for " + toString(list) + ".");
}

Result<NewTaskHome, TaskValidationFailure> newTaskHome(const TaskCreatePlacement& placement, OptionalTaskWhen when,
                                                       CalendarDay today) {
  if (const auto* project = std::get_if<TaskCreateProjectPlacement>(&placement)) {
    // The project placement carries both the project id and its optional section id.
    return NewTaskHome{TaskHomeType::project, std::nullopt, project->projectId, project->sectionId, std::move(when)};
  }
  if (const auto* area = std::get_if<TaskCreateAreaPlacement>(&placement)) {
    return NewTaskHome{TaskHomeType::area, area->areaId, std::nullopt, std::nullopt, std::move(when)};
  }
  if (std::holds_alternative<TaskCreateInboxPlacement>(placement)) {
    // A task planned from the Inbox's entry leaves the Inbox at once.
    const auto homeType = when ? TaskHomeType::none : TaskHomeType::inbox;
    return NewTaskHome{homeType, std::nullopt, std::nullopt, std::nullopt, std::move(when)};
  }
  return systemListHome(std::get<TaskCreateSystemListPlacement>(placement).listId, std::move(when), today);
}

std::string text(const std::optional<std::string>& value) { return value ? *value : "null"; }

}  // namespace

Result<TaskCreateColumns, TaskValidationFailure> mapTaskCreateRequest(const std::function<std::string()>& nextSortKey,
                                                                      const TaskRepositoryCreateRequest& request,
                                                                      CalendarDay today) {
  const auto& rule = request.recurrence;
  OptionalTaskWhen when = request.when;
  // A recurring task with no when starts on its rule's start day; since this runs before
  // placement, an Inbox placement then gets home type none.
  if (!when && rule) when = TaskWhenDate{rule->startOn, TaskWhenSlot::day};

  auto home = newTaskHome(request.placement, std::move(when), today);
  if (!home) return std::unexpected(std::move(home.error()));
  // The request's own reminder wins over the rule's.
  const auto reminder = request.reminderTime ? request.reminderTime : rule ? rule->reminderTime : std::nullopt;
  // Checked against the when after placement defaults, so a Today task with a reminder passes even
  // if the request had no when.
  if (reminder && !whenDate(home->when)) return validationRefusal(kReminderNeedsDatedWhenMessage);

  TaskCreateColumns columns;
  columns.homeType = home->homeType;
  columns.areaId = home->areaId;
  columns.projectId = home->projectId;
  columns.sectionId = home->sectionId;
  // The task's sortKey is drawn first, then mapTaskWhenValue may draw a today key, and the forced
  // today key comes last and only if none was drawn; reordering these calls changes which key each
  // column gets.
  columns.sortKey = nextSortKey();
  const TaskWhenColumns whenColumns = mapTaskWhenValue(home->when, today, nextSortKey);
  columns.whenKind = whenColumns.whenKind;
  columns.whenOn = whenColumns.whenOn;
  columns.whenSlot = whenColumns.whenSlot;
  columns.todaySortKey = whenColumns.todaySortKey;
  if (home->forcesTodaySortKey && !columns.todaySortKey) columns.todaySortKey = nextSortKey();
  if (request.deadline) columns.deadlineOn = formatDateOnly(*request.deadline);
  columns.reminderTime = formatReminderTime(reminder);
  // The first instance of a recurring task falls on its rule's start day.
  if (rule) columns.recurrenceInstanceOn = formatDateOnly(rule->startOn);
  return columns;
}

std::string toString(const TaskCreateColumns& c) {
  return "TaskCreateColumns(homeType: " + toString(c.homeType) + ", areaId: " + text(c.areaId) +
         ", projectId: " + text(c.projectId) + ", sectionId: " + text(c.sectionId) +
         ", whenKind: " + toString(c.whenKind) + ", whenOn: " + text(c.whenOn) + ", whenSlot: " + toString(c.whenSlot) +
         ", sortKey: " + c.sortKey + ", todaySortKey: " + text(c.todaySortKey) + ", deadlineOn: " + text(c.deadlineOn) +
         ", reminderTime: " + text(c.reminderTime) + ", recurrenceInstanceOn: " + text(c.recurrenceInstanceOn) + ")";
}

}  // namespace velmo
