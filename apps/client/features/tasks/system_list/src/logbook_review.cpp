/*
 * Turns finished logbook entries (task, cycle and finished-project entries) into review data: a
 * sectioned pane grouped by home in TaskHomeGroupOrder slot order with a header and count per
 * group, a per-day activity list, a two-week look-back map built from that list, and a weekly
 * summary. buildLogbookDayActivity's output is what buildLogbookLookBackMap consumes, paired with
 * the window from logbookMapRange. Day bucketing always uses the local calendar day of an entry's
 * finish instant. Group ids come from one TaskHomeGroupOrder, so sections, headers and
 * entriesByGroup share the same keys.
 */
#include "velmo/system_lists/logbook_review.h"

#include <algorithm>
#include <unordered_map>

#include "velmo/base/local_calendar_day.h"
#include "velmo/system_lists/upcoming_agenda.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"

namespace velmo {

namespace {

// The calendar day behind every per-day bucket and every week comparison in this file.
CalendarDay localDayOf(const LogbookEntry& entry) { return LocalCalendarDay::dateOnly(finishedAtOf(entry)); }

// Only task entries can be canceled; cycle and project entries return false, so callers count
// cycles as completed.
bool isCanceledTask(const LogbookEntry& entry) {
  const auto* task = std::get_if<LogbookTaskEntry>(&entry);
  return task && task->task->status == TaskStatus::canceled;
}

// Finished projects are matched to slots by this id, so a marker only finds a slot whose id has
// this same form.
std::string projectGroupId(const Project& project) { return "project:" + project.id; }

}  // namespace

// Task and cycle entries go into home groups and are counted as completed or canceled. Project
// entries count toward neither; they only mark their project's group so it gets a section even
// with no other entries. entryCount still includes them. Slots with neither entries nor a marker
// are skipped.
LogbookReview buildLogbookReview(const std::vector<LogbookEntry>& entries,
                                 const std::vector<LogbookProjectEntry>& finishedProjects, const LogbookHomes& homes) {
  const TaskHomeGroupOrder order(homes.areas, homes.projects);
  LogbookReview review;
  review.entryCount = entries.size();
  std::unordered_map<std::string, std::vector<LogbookEntry>> groups;
  std::set<std::string> finishedGroups;
  for (const auto& entry : entries) {
    if (const auto* task = std::get_if<LogbookTaskEntry>(&entry)) {
      const Task& t = *task->task;
      groups[order.groupIdFor(t.areaId, t.homeType, t.projectId)].push_back(entry);
      // Picks the counter by status: canceled tasks go to canceledCount, every other status to
      // completedCount.
      ++(t.status == TaskStatus::canceled ? review.canceledCount : review.completedCount);
    } else if (const auto* cycle = std::get_if<LogbookCycleEntry>(&entry)) {
      const auto& c = cycle->cycle;
      groups[order.groupIdFor(c.areaId, c.homeType, c.projectId)].push_back(entry);
      // Cycle entries have no status check and always count as completed.
      ++review.completedCount;
    } else {
      // The else branch assumes the remaining alternative is a project entry; std::get throws
      // std::bad_variant_access if it is not.
      finishedGroups.insert(projectGroupId(std::get<LogbookProjectEntry>(entry).project));
    }
  }
  std::unordered_map<std::string, LogbookProjectEntry> finishedById;
  // Supplies the optional project record on each header; emplace keeps the first record when two
  // share an id.
  for (const auto& project : finishedProjects) finishedById.emplace(projectGroupId(project.project), project);

  review.pane.bodyMode = TaskListBodyMode::sectioned;
  for (const auto& slot : order.slots()) {
    auto group = groups.find(slot.id);
    // Iteration is over slots, so a group whose id matches no slot is never emitted.
    if (group == groups.end() && !finishedGroups.contains(slot.id)) continue;
    std::vector<LogbookEntry> groupEntries = group == groups.end() ? std::vector<LogbookEntry>{} : group->second;
    // Oldest finish first; stable, so entries with equal finish times keep their input order.
    std::ranges::stable_sort(groupEntries, [](const auto& a, const auto& b) { return finishedAtOf(a) < finishedAtOf(b); });
    TaskSection section{.id = slot.id, .headerVisibility = TaskSectionHeaderVisibility::always, .title = slot.title};
    // Only task entries become pane rows; cycle entries stay in entriesByGroup and in the header
    // count.
    for (const auto& entry : groupEntries) {
      if (const auto* task = std::get_if<LogbookTaskEntry>(&entry)) section.tasks.push_back(task->task);
    }
    review.pane.tasks.insert(review.pane.tasks.end(), section.tasks.begin(), section.tasks.end());
    review.pane.sections.push_back(std::move(section));
    const auto finished = finishedById.find(slot.id);
    // The header count is groupEntries.size(), so it includes cycle entries that section.tasks
    // leaves out; a section present only because of a project marker gets count 0.
    review.groupHeaders.emplace(slot.id, LogbookGroupHeader{slot.title, slot.kind, groupEntries.size(),
                                                            finished == finishedById.end()
                                                                ? std::nullopt
                                                                : std::optional(finished->second)});
    review.entriesByGroup.emplace(slot.id, std::move(groupEntries));
  }
  return review;
}

// std::map keys the buckets, so the result is in ascending date order with one element per day
// that has entries; days without entries are absent. Projects are listed by title with a canceled
// flag, while tasks and cycles add to the counts.
std::vector<LogbookDayActivity> buildLogbookDayActivity(const std::vector<LogbookEntry>& entries) {
  std::map<CalendarDay, LogbookDayActivity> byDay;
  for (const auto& entry : entries) {
    const CalendarDay day = localDayOf(entry);
    auto& activity = byDay.try_emplace(day, LogbookDayActivity{day}).first->second;
    if (const auto* project = std::get_if<LogbookProjectEntry>(&entry)) {
      activity.projects.push_back({project->project.title, project->project.status == ProjectStatus::canceled});
    } else {
      ++(isCanceledTask(entry) ? activity.canceledCount : activity.completedCount);
    }
  }
  std::vector<LogbookDayActivity> activity;
  for (auto& [day, value] : byDay) activity.push_back(std::move(value));
  return activity;
}

// Two weeks ending at the start of the week after today's, shifted back mapOffsetWeeks weeks.
// Example: with offset 0, end is next week's first day and from is last week's first day, so the
// window covers last week and this week; offset 1 moves both back seven days.
LogbookWindow logbookMapRange(int firstWeekday, int mapOffsetWeeks, CalendarDay today) {
  const CalendarDay end = plusDays(logbookWeekStart(today, firstWeekday), 7 * (1 - mapOffsetWeeks));
  return {plusDays(end, -14), end};
}

// Lays out exactly 14 days from range.from. byDay holds pointers into activity, so activity must
// not change during the call. If activity lists a day twice, the later element wins. Days with no
// activity keep LogbookMapDay's defaults.
LogbookLookBackMap buildLogbookLookBackMap(const std::vector<LogbookDayActivity>& activity, int firstWeekday,
                                           int mapOffsetWeeks, CalendarDay today, const std::string& localeName) {
  const LogbookWindow range = logbookMapRange(firstWeekday, mapOffsetWeeks, today);
  std::map<CalendarDay, const LogbookDayActivity*> byDay;
  for (const auto& day : activity) byDay[day.day] = &day;
  LogbookLookBackMap map;
  // range.from is always a week start, so labels from its first seven days line up with the day
  // columns.
  for (int j = 0; j < 7; ++j) map.weekdayLabels.push_back(weekdayInitial(plusDays(range.from, j), localeName));
  for (int j = 0; j < 14; ++j) {
    const CalendarDay date = plusDays(range.from, j);
    // The window can run past today into the rest of the current week, so future days appear and
    // are marked as such.
    LogbookMapDay day{date, date < today    ? LogbookMapDayTiming::past
                            : date == today ? LogbookMapDayTiming::today
                                            : LogbookMapDayTiming::future};
    if (const auto found = byDay.find(date); found != byDay.end()) {
      day.completedCount = found->second->completedCount;
      day.canceledCount = found->second->canceledCount;
      day.projects = found->second->projects;
    }
    map.days.push_back(std::move(day));
  }
  return map;
}

// Counts non-project entries against weekStart: this week is any day on or after weekStart, with
// no upper bound, and last week is the seven days before it. Canceled tasks only raise
// canceledThisWeek. Completions raise the weekly counts, and this week's completed tasks with a
// known project title are tallied per title.
LogbookWeeklySummary buildLogbookWeeklySummary(const std::vector<LogbookEntry>& entries,
                                               const std::map<std::string, std::string>& projectTitles,
                                               CalendarDay weekStart) {
  const CalendarDay lastWeekStart = plusDays(weekStart, -7);
  LogbookWeeklySummary summary;
  std::vector<std::pair<std::string, std::size_t>> titleCounts;  // in the order first counted
  for (const auto& entry : entries) {
    if (std::holds_alternative<LogbookProjectEntry>(entry)) continue;
    const CalendarDay day = localDayOf(entry);
    const bool thisWeek = day >= weekStart;
    const bool lastWeek = !thisWeek && day >= lastWeekStart;
    if (isCanceledTask(entry)) {
      if (thisWeek) ++summary.canceledThisWeek;
      continue;
    }
    if (lastWeek) ++summary.completedLastWeek;
    if (!thisWeek) continue;
    ++summary.completedThisWeek;
    const auto* task = std::get_if<LogbookTaskEntry>(&entry);
    // Cycle entries count toward completedThisWeek but never toward a project; tasks without a
    // projectId, or whose id has no title in projectTitles, are skipped.
    if (!task || !task->task->projectId) continue;
    const auto title = projectTitles.find(*task->task->projectId);
    if (title == projectTitles.end()) continue;
    // Tallied by title, not by project id, so two projects with the same title share one count.
    auto counted = std::ranges::find(titleCounts, title->second, &std::pair<std::string, std::size_t>::first);
    if (counted == titleCounts.end()) {
      titleCounts.emplace_back(title->second, 1);
    } else {
      ++counted->second;
    }
  }
  // Highest count wins and ties go to the smaller title by std::string comparison, so input order
  // doesn't matter. Example: B 3, A 3, C 2 gives A with 3. With no tallies busiestProject stays
  // empty.
  for (const auto& [title, count] : titleCounts) {
    auto& best = summary.busiestProject;
    if (!best || count > best->count || (count == best->count && title < best->title)) best = {title, count};
  }
  return summary;
}

}  // namespace velmo
