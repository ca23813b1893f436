/*
 * Declares the Logbook's period review, per-day activity, two-week look-back map and weekly
 * summary, each built by a free function from lists of LogbookEntry. buildLogbookReview groups a
 * period's entries by home, drawing on the period's finished projects and the account's projects
 * and areas. buildLogbookDayActivity folds entries into per-day tallies, and
 * buildLogbookLookBackMap lays those tallies onto the fourteen days of logbookMapRange.
 * buildLogbookWeeklySummary counts this week's and last week's finishes, measured from a given
 * week start.
 */
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmo/system_lists/logbook_entry.h"
#include "velmo/system_lists/logbook_window.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"

namespace velmo {

struct LogbookGroupHeader {
  std::string title;
  TaskHomeGroupKind kind = TaskHomeGroupKind::none;
  std::size_t count = 0;  // tasks and cycles
  std::optional<LogbookProjectEntry> projectEntry;  // its project finished in the period
};

// One week or month grouped by where the tasks live, oldest first in a group.
struct LogbookReview {
  TaskListPaneReady pane;
  std::size_t completedCount = 0;
  std::size_t canceledCount = 0;
  std::size_t entryCount = 0;
  std::map<std::string, LogbookGroupHeader> groupHeaders;
  std::map<std::string, std::vector<LogbookEntry>> entriesByGroup;
};

LogbookReview buildLogbookReview(const std::vector<LogbookEntry>& entries,
                                 const std::vector<LogbookProjectEntry>& finishedProjects, const LogbookHomes& homes);

// isCanceled separates a canceled project from a completed one on a day.
struct LogbookFinishedProject {
  std::string title;
  bool isCanceled = false;
  bool operator==(const LogbookFinishedProject&) const = default;
};

struct LogbookDayActivity {
  CalendarDay day;
  std::size_t completedCount = 0;
  std::size_t canceledCount = 0;
  std::vector<LogbookFinishedProject> projects;
  bool operator==(const LogbookDayActivity&) const = default;
};

// One value per local day that has any entry, in no set order.
std::vector<LogbookDayActivity> buildLogbookDayActivity(const std::vector<LogbookEntry>& entries);

enum class LogbookMapDayTiming { past, today, future };

struct LogbookMapDay {
  CalendarDay date;
  LogbookMapDayTiming timing = LogbookMapDayTiming::past;
  std::size_t completedCount = 0;
  std::size_t canceledCount = 0;
  std::vector<LogbookFinishedProject> projects;
  // A day with no task counts but one finished project still has entries; a future day is never
  // selectable, whatever it holds.
  bool hasEntries() const { return completedCount > 0 || canceledCount > 0 || !projects.empty(); }
  bool isSelectable() const { return hasEntries() && timing != LogbookMapDayTiming::future; }
  bool operator==(const LogbookMapDay&) const = default;
};

struct LogbookLookBackMap {
  std::vector<std::string> weekdayLabels;  // 7
  std::vector<LogbookMapDay> days;         // 14, oldest first
};

// Fourteen days ending at next week's start, moved back by the offset in weeks.
LogbookWindow logbookMapRange(int firstWeekday, int mapOffsetWeeks, CalendarDay today);
// For example, with a Monday first weekday and today Wednesday the 10th, next week starts Monday
// the 15th, so offset 0 covers the 1st to the 15th (exclusive); offset 1 moves that back by seven
// days.
LogbookLookBackMap buildLogbookLookBackMap(const std::vector<LogbookDayActivity>& activity, int firstWeekday,
                                           int mapOffsetWeeks, CalendarDay today, const std::string& localeName);

struct LogbookBusiestProject {
  std::string title;
  std::size_t count = 0;
  bool operator==(const LogbookBusiestProject&) const = default;
};

struct LogbookWeeklySummary {
  std::size_t completedThisWeek = 0;
  std::size_t canceledThisWeek = 0;
  std::size_t completedLastWeek = 0;
  std::optional<LogbookBusiestProject> busiestProject;
  bool operator==(const LogbookWeeklySummary&) const = default;
};

// weekStart sets where "this week" begins; projectTitles supplies the title reported for the
// busiest project.
LogbookWeeklySummary buildLogbookWeeklySummary(const std::vector<LogbookEntry>& entries,
                                               const std::map<std::string, std::string>& projectTitles,
                                               CalendarDay weekStart);

}  // namespace velmo
