#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmo/system_lists/logbook_entry.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"

namespace velmo {

struct LogbookDay {
  std::string id;  // "logbook-day:yyyy-MM-dd"
  CalendarDay date;
  std::string title;      // "Today", "Yesterday" or the weekday
  std::string dateLabel;  // the locale's "MMMd"
  std::vector<LogbookEntry> entries;  // milestones first, then newest first
  // Tasks and cycles: milestones do not count.
  std::size_t count() const;
};

struct LogbookZone {
  std::string label;  // "This week", "Last week", a month
  std::vector<LogbookDay> days;
};

struct LogbookJournal {
  std::vector<LogbookZone> zones;
  std::size_t entryCount() const;
};

struct LogbookSectionHeader {
  LogbookDay day;
  std::optional<std::string> zoneLabel;  // on a zone's first day only
};

struct LogbookView {
  TaskListPaneState pane;
  std::map<std::string, LogbookSectionHeader> sectionHeaders;
  bool hasOlderHistory = false;
  int monthsLoaded = 1;
  std::size_t entryCount = 0;
  // Older history exists and the window holds nothing: load one more month.
  bool needsOlderMonth() const;
};

std::string logbookDaySectionId(CalendarDay day);

LogbookJournal buildLogbookJournal(const std::vector<LogbookEntry>& entries, int firstWeekday, CalendarDay today,
                                   const std::string& localeName);
LogbookView buildLogbookView(bool hasOlderHistory, const LogbookJournal& journal, int monthsLoaded);

// The rows of a section: the day's cycles and milestones where they are, its
// tasks as the pane holds them now (a task that left the section is gone,
// one the entries do not list yet follows its neighbour in the pane).
std::vector<LogbookEntry> logbookSectionEntries(const std::vector<LogbookEntry>& dayEntries,
                                                const TaskList& sectionTasks);

enum class LogbookPeriodUnit { week, month };

struct LogbookPeriod {
  LogbookPeriodUnit unit = LogbookPeriodUnit::week;
  CalendarDay start;  // inclusive
  CalendarDay end;    // exclusive
  std::string title;
  std::string phrase;
  std::string rangeLabel;
  bool isCurrent = false;
  bool operator==(const LogbookPeriod&) const = default;
};

LogbookPeriod logbookPeriod(int firstWeekday, int offset, CalendarDay today, LogbookPeriodUnit unit,
                            const std::string& localeName);

}  // namespace velmo
