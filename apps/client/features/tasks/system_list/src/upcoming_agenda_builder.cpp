/*
 * Builds the Upcoming list from a snapshot. Each task gets an agenda day, its dated when if that
 * is after today or else a qualifying deadline; tasks with neither are left out. In day mode the
 * next seven days always get their own sections, later tasks fall into week sections up to about
 * four weeks out, and month sections after that. In project mode dated tasks are grouped by home
 * in TaskHomeGroupOrder order. A 14-day week map with per-day counts is built alongside and links
 * future days to the section they belong to.
 */
#include <algorithm>
#include <unordered_map>

#include "velmo/system_lists/upcoming_agenda.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// A task paired with the day it sits on in the agenda.
struct Entry {
  CalendarDay day;
  std::shared_ptr<const Task> task;
};

std::vector<Entry> agendaEntries(const TaskList& tasks, CalendarDay today) {
  std::vector<Entry> entries;
  for (const auto& task : tasks) {
    if (const auto day = upcomingAgendaDay(*task, today)) entries.push_back({*day, task});
  }
  return entries;
}

// Stable, so tasks on the same day keep snapshot order.
std::vector<Entry> sortedByDay(std::vector<Entry> entries) {
  std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) { return a.day < b.day; });
  return entries;
}

std::string dayId(CalendarDay day) { return "day:" + formatDateOnly(day); }

// "day:", "week:" or "month:" id of a day after today.
std::optional<std::string> byDaySectionId(CalendarDay day, CalendarDay today, int firstWeekday) {
  if (day <= today) return std::nullopt;
  // Days 1 to 7 after today get day sections. Later days get a week section if their week starts
  // before today + 28, else a month section. Example with today a Monday and Monday weeks: day +10
  // lies in the week starting +7, so a "week:" id; day +30 lies in the week starting +28, which is
  // not below +28, so a "month:" id.
  if (day <= plusDays(today, 7)) return dayId(day);
  const CalendarDay weekStart = weekStartOf(day, firstWeekday);
  if (weekStart < plusDays(today, 28)) return "week:" + formatDateOnly(weekStart);
  // Month number unpadded, so March gives "-3".
  return "month:" + std::to_string(static_cast<int>(day.year())) + "-" +
         std::to_string(static_cast<unsigned>(day.month()));
}

// Only the seven day sections accept membership drops; week, month and project sections pass
// false.
TaskSection agendaSection(std::string id, std::string title, bool acceptsDrops) {
  return TaskSection{.id = std::move(id),
                     .headerVisibility = TaskSectionHeaderVisibility::always,
                     .title = std::move(title),
                     .role = TaskSectionRole::group,
                     .acceptsMembershipDrop = acceptsDrops,
                     .isSelectable = false};
}

TaskList tasksOf(const std::vector<Entry>& entries) {
  TaskList tasks;
  tasks.reserve(entries.size());
  for (const auto& entry : entries) tasks.push_back(entry.task);
  return tasks;
}

// The week right after today's reads "Rest of next week"; others show their start and how far away
// they are, counting next week as 1, so a week starting 14 days after next week gives 14 / 7 + 1 =
// 3, "in 3 weeks". Month headers add the year only when it differs from today's, and the current
// month reads "Later in".
UpcomingPeriodHeader laterHeader(const std::string& id, CalendarDay day, CalendarDay today, int firstWeekday,
                                 const std::string& locale) {
  if (id.starts_with("week:")) {
    const CalendarDay weekStart = weekStartOf(day, firstWeekday);
    const CalendarDay nextWeek = plusDays(weekStartOf(today, firstWeekday), 7);
    if (weekStart == nextWeek) return {"Rest of next week", std::nullopt};
    const auto weeks = (sys_days{weekStart} - sys_days{nextWeek}).count() / 7 + 1;
    return {"Week of " + formatDate(weekStart, "d MMM", locale), "in " + std::to_string(weeks) + " weeks"};
  }
  const std::string month = formatDate(day, "MMMM", locale);
  if (day.year() != today.year()) return {month + " " + std::to_string(static_cast<int>(day.year())), std::nullopt};
  if (day.month() == today.month()) return {"Later in " + month, std::nullopt};
  return {month, std::nullopt};
}

// The seven day sections are always emitted, even when empty. Each header carries its task count
// and hidden-task count, and the day whose weekday is firstWeekday gets a "Next week" tag unless
// it is tomorrow. Later sections are created in date order from the sorted entries, so their order
// follows their earliest task.
UpcomingAgenda byDayAgenda(const UpcomingAgendaInputs& in, const std::vector<Entry>& entries) {
  const CalendarDay today = in.today;
  UpcomingAgenda agenda{in.mode, TaskListPaneLoading{}, {}, {}, {}};
  std::vector<TaskSection> sections;

  std::unordered_map<std::string, std::size_t> hiddenByDay;
  // Hidden tasks are bucketed by the same agenda-day rule as visible ones, keyed by date string.
  for (const auto& hidden : in.hiddenTasks) {
    if (const auto day = upcomingAgendaDay(*hidden, today)) ++hiddenByDay[formatDateOnly(*day)];
  }
  for (int i = 1; i <= 7; ++i) {
    const CalendarDay day = plusDays(today, i);
    const std::string weekday = formatDate(day, "EEEE", in.localeName);
    TaskSection section = agendaSection(dayId(day), i == 1 ? "Tomorrow" : weekday, true);
    for (const auto& entry : entries) {
      if (entry.day == day) section.tasks.push_back(entry.task);
    }
    const auto hidden = hiddenByDay.find(formatDateOnly(day));
    agenda.headers.emplace(section.id,
                           UpcomingDayHeader{day, *section.title, i == 1 ? weekday : "in " + std::to_string(i) + " days",
                                             section.tasks.size(), hidden == hiddenByDay.end() ? 0 : hidden->second,
                                             i > 1 && weekdayNumber(day) == in.firstWeekday
                                                 ? std::optional<std::string>("Next week")
                                                 : std::nullopt});
    sections.push_back(std::move(section));
  }

  // Entries on days 1 to 7 are already placed; every remaining day is after today, so
  // byDaySectionId returns a value and the dereference holds.
  const CalendarDay horizon = plusDays(today, 8);
  std::unordered_map<std::string, std::size_t> laterIndex;
  for (const auto& entry : sortedByDay(entries)) {
    if (entry.day < horizon) continue;
    const std::string id = *byDaySectionId(entry.day, today, in.firstWeekday);
    // try_emplace records the index the new section will take before push_back adds it.
    auto [found, isNew] = laterIndex.try_emplace(id, sections.size());
    if (isNew) {
      auto header = laterHeader(id, entry.day, today, in.firstWeekday, in.localeName);
      sections.push_back(agendaSection(id, header.title, false));
      agenda.headers.emplace(id, std::move(header));
    }
    sections[found->second].tasks.push_back(entry.task);
    // Only tasks in week or month sections are added to datedTaskIds here.
    agenda.datedTaskIds.insert(entry.task->id);
  }

  agenda.state = TaskListPaneReady{.tasks = tasksOf(entries),
                                   .bodyMode = TaskListBodyMode::sectioned,
                                   .sections = std::move(sections),
                                   .baseTaskCount = in.baseTaskCount};
  return agenda;
}

// Entries are grouped by home in date order, then emitted in slot order; a group with no slot gets
// no section, though its ids are still in datedTaskIds.
UpcomingAgenda byProjectAgenda(const UpcomingAgendaInputs& in, const std::vector<Entry>& entries) {
  UpcomingAgenda agenda{in.mode, TaskListPaneLoading{}, {}, {}, {}};
  const auto sorted = sortedByDay(entries);
  const TaskHomeGroupOrder order(in.snapshot.areas, in.snapshot.projects);
  std::unordered_map<std::string, TaskList> byGroup;
  for (const auto& entry : sorted) {
    const Task& task = *entry.task;
    byGroup[order.groupIdFor(task.areaId, task.homeType, task.projectId)].push_back(entry.task);
    agenda.datedTaskIds.insert(task.id);
  }
  std::vector<TaskSection> sections;
  for (const auto& slot : order.slots()) {
    const auto group = byGroup.find(slot.id);
    if (group == byGroup.end()) continue;
    TaskSection section = agendaSection(slot.id, slot.title, false);
    section.tasks = group->second;
    sections.push_back(std::move(section));
    agenda.headers.emplace(slot.id, UpcomingHomeHeader{slot.title, slot.kind});
  }
  agenda.state = TaskListPaneReady{.tasks = tasksOf(sorted),
                                   .bodyMode = TaskListBodyMode::sectioned,
                                   .sections = std::move(sections),
                                   .baseTaskCount = in.baseTaskCount};
  return agenda;
}

// Starts at today's week shifted forward by weekMapOffset weeks, with negative offsets clamped to
// 0, and lays out 14 days. Counts come from every snapshot task's when date and deadline, not its
// agenda day, so one task can count on two days. Past days get no counts.
UpcomingWeekMap buildWeekMap(const UpcomingAgendaInputs& in, const std::vector<Entry>& entries) {
  const CalendarDay today = in.today;
  const CalendarDay start = plusDays(weekStartOf(today, in.firstWeekday), 7 * std::max(0, in.weekMapOffset));
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> counts;  // (when, deadline)
  for (const auto& task : in.snapshot.tasks) {
    // Only a TaskWhenDate when is counted; other when values add nothing.
    if (const auto* date = task->when ? std::get_if<TaskWhenDate>(&*task->when) : nullptr) {
      ++counts[formatDateOnly(date->date)].first;
    }
    if (task->deadline) ++counts[formatDateOnly(*task->deadline)].second;
  }
  std::set<std::string> laterSections;
  for (const auto& entry : entries) {
    if (entry.day > plusDays(today, 7)) laterSections.insert(*byDaySectionId(entry.day, today, in.firstWeekday));
  }

  UpcomingWeekMap map;
  for (int j = 0; j < 7; ++j) map.weekdays.push_back(weekdayInitial(plusDays(start, j), in.localeName));
  for (int j = 0; j < 14; ++j) {
    const CalendarDay day = plusDays(start, j);
    UpcomingMapDay mapDay{day, day < today    ? UpcomingMapDayTiming::past
                               : day == today ? UpcomingMapDayTiming::today
                                              : UpcomingMapDayTiming::future};
    if (mapDay.timing == UpcomingMapDayTiming::future) {
      const auto id = byDaySectionId(day, today, in.firstWeekday);
      // A future day always yields an id. Days 1 to 7 always link; a later day links only if some
      // entry produced its week or month section.
      if (day <= plusDays(today, 7) || laterSections.contains(*id)) mapDay.sectionId = id;
    }
    if (mapDay.timing != UpcomingMapDayTiming::past) {
      const auto found = counts.find(formatDateOnly(day));
      if (found != counts.end()) std::tie(mapDay.taskCount, mapDay.deadlineCount) = found->second;
    }
    map.days.push_back(std::move(mapDay));
  }
  return map;
}

}  // namespace

// Returns the first UTF-8 character of the short weekday name, so "Mon" gives "M"; an empty name
// gives an empty string.
std::string weekdayInitial(CalendarDay day, const std::string& localeName) {
  const std::string name = formatDate(day, "E", localeName);
  // One user-perceived letter: the lead byte and its continuation bytes.
  std::size_t length = name.empty() ? 0 : 1;
  while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) ++length;
  return name.substr(0, length);
}

// Goes through sys_days, so month and year boundaries roll over; negative counts go back.
CalendarDay plusDays(CalendarDay day, int count) { return CalendarDay{sys_days{day} + days{count}}; }

// ISO encoding, Monday 1 to Sunday 7; firstWeekday uses the same scale.
int weekdayNumber(CalendarDay day) { return static_cast<int>(std::chrono::weekday{sys_days{day}}.iso_encoding()); }

CalendarDay weekStartOf(CalendarDay day, int firstWeekday) {
  // The double modulo keeps the result in 0..6 when the difference is negative. Example: Tuesday
  // (2) with Sunday (7) as first weekday gives (2 - 7) % 7 = -5, then +7 = 2, so the week starts
  // two days back.
  const int back = ((weekdayNumber(day) - firstWeekday) % 7 + 7) % 7;
  return plusDays(day, -back);
}

// A dated when after today wins; otherwise a deadline that isTaskUpcomingDeadlinePlacement
// accepts; otherwise none.
std::optional<CalendarDay> upcomingAgendaDay(const Task& task, CalendarDay today) {
  if (const auto* date = task.when ? std::get_if<TaskWhenDate>(&*task.when) : nullptr; date && date->date > today) {
    return date->date;
  }
  if (isTaskUpcomingDeadlinePlacement(task, today)) return task.deadline;
  return std::nullopt;
}

// Returns *this for an empty list or a non-ready state; otherwise a copy with completedTasks
// replaced.
UpcomingAgenda UpcomingAgenda::withCompletedTasks(const TaskList& tasks) const {
  const auto* ready = readyOf(state);
  if (tasks.empty() || !ready) return *this;
  UpcomingAgenda copy = *this;
  std::get<TaskListPaneReady>(copy.state).completedTasks = tasks;
  return copy;
}

UpcomingAgenda UpcomingAgenda::withBaseTaskIds(std::set<std::string> ids) const {
  if (!readyOf(state)) return *this;
  UpcomingAgenda copy = *this;
  std::get<TaskListPaneReady>(copy.state).baseTaskIds = std::move(ids);
  return copy;
}

UpcomingAgenda buildUpcomingAgenda(const UpcomingAgendaInputs& inputs) {
  const auto entries = agendaEntries(inputs.snapshot.tasks, inputs.today);
  auto weekMap = buildWeekMap(inputs, entries);
  // With nothing dated, the result is still a ready sectioned pane carrying completed tasks, base
  // ids and the week map, but with no sections or headers.
  if (entries.empty()) {
    return UpcomingAgenda{inputs.mode,
                          TaskListPaneReady{.bodyMode = TaskListBodyMode::sectioned,
                                            .baseTaskCount = inputs.baseTaskCount,
                                            .baseTaskIds = inputs.baseTaskIds,
                                            .completedTasks = inputs.snapshot.completedTasks},
                          std::move(weekMap),
                          {},
                          {}};
  }
  UpcomingAgenda agenda =
      inputs.mode == UpcomingMode::byProject ? byProjectAgenda(inputs, entries) : byDayAgenda(inputs, entries);
  agenda.weekMap = std::move(weekMap);
  return agenda.withCompletedTasks(inputs.snapshot.completedTasks).withBaseTaskIds(inputs.baseTaskIds);
}

// Titles a span of map days. The first index is clamped into range, and the last index is
// firstIndex + count - 1, at least firstIndex and at most the final day, so a count of 0 acts as
// 1. A span within one month uses the "yMMMM" skeleton, one within a year "MMM – MMM" plus the
// year, otherwise both ends with years.
std::string UpcomingWeekMap::titleFor(std::size_t firstIndex, std::size_t count, const std::string& locale) const {
  if (days.empty()) return {};
  firstIndex = std::min(firstIndex, days.size() - 1);
  const std::size_t lastIndex = std::min(std::max(firstIndex + count, firstIndex + 1), days.size()) - 1;
  const CalendarDay first = days[firstIndex].date;
  const CalendarDay last = days[lastIndex].date;
  if (first.year() == last.year() && first.month() == last.month()) return formatDateSkeleton(first, "yMMMM", locale);
  if (first.year() == last.year()) {
    return formatDate(first, "MMM", locale) + " – " + formatDate(last, "MMM", locale) + " " +
           std::to_string(static_cast<int>(first.year()));
  }
  return formatDateSkeleton(first, "yMMM", locale) + " – " + formatDateSkeleton(last, "yMMM", locale);
}

std::string toString(UpcomingMode mode) {
  return mode == UpcomingMode::byDay ? "UpcomingMode.byDay" : "UpcomingMode.byProject";
}

std::string toString(UpcomingMapDayTiming timing) {
  switch (timing) {
    case UpcomingMapDayTiming::past: return "UpcomingMapDayTiming.past";
    case UpcomingMapDayTiming::today: return "UpcomingMapDayTiming.today";
    case UpcomingMapDayTiming::future: return "UpcomingMapDayTiming.future";
  }
  return {};
}

}  // namespace velmo
