#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "velmo/task_list_shared/mappers/task_list_mappers.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/tasks/models/project.h"

namespace velmo {

enum class UpcomingMode { byDay, byProject };

// The Upcoming list after the view's filters.
struct UpcomingSnapshot {
  TaskList tasks;           // open, in the list's order
  TaskList completedTasks;  // finished today and kept visible
  std::vector<Project> projects;
  std::vector<Area> areas;
};

struct UpcomingDayHeader {
  CalendarDay date;
  std::string title;
  std::string detail;
  std::size_t taskCount = 0;
  std::size_t hiddenCount = 0;  // that day's tasks the filters hide
  std::optional<std::string> periodLabel;
  bool operator==(const UpcomingDayHeader&) const = default;
};
struct UpcomingPeriodHeader {
  std::string title;
  std::optional<std::string> detail;
  bool operator==(const UpcomingPeriodHeader&) const = default;
};
struct UpcomingHomeHeader {
  std::string title;
  TaskHomeGroupKind kind = TaskHomeGroupKind::none;
  bool operator==(const UpcomingHomeHeader&) const = default;
};
using UpcomingSectionHeader = std::variant<UpcomingDayHeader, UpcomingPeriodHeader, UpcomingHomeHeader>;

enum class UpcomingMapDayTiming { past, today, future };

struct UpcomingMapDay {
  CalendarDay date;
  UpcomingMapDayTiming timing = UpcomingMapDayTiming::future;
  std::size_t taskCount = 0;      // tasks planned for the day
  std::size_t deadlineCount = 0;  // tasks due on the day
  std::optional<std::string> sectionId;  // the section a click leads to
  bool operator==(const UpcomingMapDay&) const = default;
};

// Two weeks from the first weekday of a week, with one-letter weekday labels.
struct UpcomingWeekMap {
  std::vector<std::string> weekdays;  // 7
  std::vector<UpcomingMapDay> days;   // 14
  // "March 2027", "Mar – Apr 2027", "Dec 2027 – Jan 2028" for the visible days.
  std::string titleFor(std::size_t firstIndex, std::size_t count, const std::string& localeName) const;
  bool operator==(const UpcomingWeekMap&) const = default;
};

struct UpcomingAgenda {
  UpcomingMode mode = UpcomingMode::byDay;
  TaskListPaneState state;
  std::optional<UpcomingWeekMap> weekMap;
  std::map<std::string, UpcomingSectionHeader> headers;
  std::set<std::string> datedTaskIds;  // rows that show their own date

  static UpcomingAgenda loading(UpcomingMode mode) { return {mode, TaskListPaneLoading{}, {}, {}, {}}; }
  static UpcomingAgenda error(UpcomingMode mode) { return {mode, TaskListPaneError{}, {}, {}, {}}; }
  UpcomingAgenda withCompletedTasks(const TaskList& tasks) const;
  UpcomingAgenda withBaseTaskIds(std::set<std::string> ids) const;
  bool operator==(const UpcomingAgenda&) const = default;
};

struct UpcomingAgendaInputs {
  std::size_t baseTaskCount = 0;
  std::set<std::string> baseTaskIds;
  int firstWeekday = 1;  // 1 Monday ... 7 Sunday
  TaskList hiddenTasks;  // open tasks the filters hide, for the day headers' counts
  UpcomingMode mode = UpcomingMode::byDay;
  UpcomingSnapshot snapshot;
  CalendarDay today;
  int weekMapOffset = 0;  // whole weeks, 0 or more
  std::string localeName = "en_US";
};

UpcomingAgenda buildUpcomingAgenda(const UpcomingAgendaInputs& inputs);

// The first day of the week holding `day`.
CalendarDay weekStartOf(CalendarDay day, int firstWeekday);
// 1 Monday ... 7 Sunday.
int weekdayNumber(CalendarDay day);
CalendarDay plusDays(CalendarDay day, int days);
// The first letter of the locale's abbreviated weekday name ("E").
std::string weekdayInitial(CalendarDay day, const std::string& localeName);
// The agenda day of a task: its planned day after today, else its deadline
// after today when it is planned for anytime or a day up to today.
std::optional<CalendarDay> upcomingAgendaDay(const Task& task, CalendarDay today);

std::string toString(UpcomingMode mode);
std::string toString(UpcomingMapDayTiming timing);

}  // namespace velmo
