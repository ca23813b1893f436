/*
 * Turns Logbook entries into a journal of zones, namely this week, last week and older groups,
 * each holding its days newest first. That journal then becomes the sectioned pane the list shows,
 * with a header for each day. The file also merges a day's entries with the tasks its section now
 * holds, and computes the week or month periods the review covers.
 */
#include "velmo/system_lists/logbook_journal.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "velmo/base/local_calendar_day.h"
#include "velmo/system_lists/logbook_window.h"
#include "velmo/system_lists/upcoming_agenda.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

namespace {

bool isMilestone(const LogbookEntry& entry) { return std::holds_alternative<LogbookProjectEntry>(entry); }

// Days on or after this week's start share one key and the seven days before share another. Older
// days are keyed by the first seven characters of their date-only text.
std::string zoneKey(CalendarDay day, CalendarDay weekStart) {
  if (day >= weekStart) return "logbook-this-week";
  if (day >= plusDays(weekStart, -7)) return "logbook-last-week";
  return "logbook-month:" + formatDateOnly(day).substr(0, 7);
}

// Older zones show the month name, adding the year when it differs from today's.
std::string zoneLabel(CalendarDay day, CalendarDay today, CalendarDay weekStart, const std::string& locale) {
  if (day >= weekStart) return "This week";
  if (day >= plusDays(weekStart, -7)) return "Last week";
  return day.year() == today.year() ? formatDate(day, "MMMM", locale) : formatDateSkeleton(day, "yMMMM", locale);
}

}  // namespace

// Milestones are left out of this count, though entryCount below includes them.
std::size_t LogbookDay::count() const {
  return static_cast<std::size_t>(std::ranges::count_if(entries, [](const auto& e) { return !isMilestone(e); }));
}

std::size_t LogbookJournal::entryCount() const {
  std::size_t count = 0;
  for (const auto& zone : zones) {
    for (const auto& day : zone.days) count += day.entries.size();
  }
  return count;
}

// True when older history exists but the loaded window produced no day sections at all, so another
// month is needed.
bool LogbookView::needsOlderMonth() const {
  const auto* ready = readyOf(pane);
  return hasOlderHistory && ready && ready->sections.empty();
}

std::string logbookDaySectionId(CalendarDay day) { return "logbook-day:" + formatDateOnly(day); }

LogbookJournal buildLogbookJournal(const std::vector<LogbookEntry>& entries, int firstWeekday, CalendarDay today,
                                   const std::string& localeName) {
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<Instant> finished;
  finished.reserve(entries.size());
  for (const auto& entry : entries) finished.push_back(finishedAtOf(entry));
  // Indices are sorted by finish time, newest first; the sort is stable, so equal instants keep
  // their input order.
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return finished[a] > finished[b]; });

  // Days are keyed by local date in descending order, so the loop below visits the newest day
  // first.
  std::map<CalendarDay, std::vector<LogbookEntry>, std::greater<>> byDay;
  for (const auto index : order) byDay[LocalCalendarDay::dateOnly(finished[index])].push_back(entries[index]);

  const CalendarDay weekStart = logbookWeekStart(today, firstWeekday);
  LogbookJournal journal;
  std::string openKey;
  for (auto& [date, dayEntries] : byDay) {
    // Within a day, milestones move to the front, each group keeping its time order.
    std::ranges::stable_partition(dayEntries, isMilestone);
    const std::string key = zoneKey(date, weekStart);
    // Days arrive newest first and zone keys change in step with them, so each zone opens once.
    // For example, with weeks starting Monday and today a Wednesday, Tuesday and Monday land in
    // This week and the Friday before lands in Last week.
    if (journal.zones.empty() || key != openKey) {
      journal.zones.push_back({zoneLabel(date, today, weekStart, localeName), {}});
      openKey = key;
    }
    // Today and yesterday get words and other days their weekday name, with a short month-and-day
    // detail beside the title.
    const std::string title = date == today                ? "Today"
                              : date == plusDays(today, -1) ? "Yesterday"
                                                            : formatDate(date, "EEEE", localeName);
    journal.zones.back().days.push_back(
        {logbookDaySectionId(date), date, title, formatDateSkeleton(date, "MMMd", localeName), std::move(dayEntries)});
  }
  return journal;
}

LogbookView buildLogbookView(bool hasOlderHistory, const LogbookJournal& journal, int monthsLoaded) {
  // The loading pane set here is always replaced below by the ready pane.
  LogbookView view{TaskListPaneLoading{}, {}, hasOlderHistory, monthsLoaded, journal.entryCount()};
  TaskListPaneReady ready{.bodyMode = TaskListBodyMode::sectioned};
  for (const auto& zone : journal.zones) {
    for (std::size_t j = 0; j < zone.days.size(); ++j) {
      const LogbookDay& day = zone.days[j];
      // Sections hold only task entries, so cycles and milestones appear only through the header's
      // day. A day without tasks still gets an empty section.
      TaskSection section{.id = day.id, .headerVisibility = TaskSectionHeaderVisibility::always, .title = day.title};
      for (const auto& entry : day.entries) {
        if (const auto* task = std::get_if<LogbookTaskEntry>(&entry)) section.tasks.push_back(task->task);
      }
      ready.tasks.insert(ready.tasks.end(), section.tasks.begin(), section.tasks.end());
      ready.sections.push_back(std::move(section));
      // Only a zone's first day carries the zone label in its header.
      view.sectionHeaders.emplace(day.id, LogbookSectionHeader{day, j == 0 ? std::optional(zone.label) : std::nullopt});
    }
  }
  view.pane = std::move(ready);
  return view;
}

// Rebuilds a day's rows against the tasks its section now holds. Non-task rows stay where they
// were, task rows missing from the section are dropped, and kept rows take the section's task
// object.
std::vector<LogbookEntry> logbookSectionEntries(const std::vector<LogbookEntry>& dayEntries,
                                                const TaskList& sectionTasks) {
  std::unordered_map<std::string, std::shared_ptr<const Task>> byId;
  for (const auto& task : sectionTasks) byId.emplace(task->id, task);
  std::vector<LogbookEntry> rows;
  std::unordered_map<std::string, bool> copied;
  for (const auto& entry : dayEntries) {
    const auto* taskEntry = std::get_if<LogbookTaskEntry>(&entry);
    if (!taskEntry) {
      rows.push_back(entry);
      continue;
    }
    const auto held = byId.find(taskEntry->task->id);
    if (held == byId.end()) continue;
    rows.push_back(LogbookTaskEntry{held->second});
    copied[held->first] = true;
  }
  const auto positionOfTask = [&](const std::string& id) {
    return std::ranges::find_if(rows, [&](const LogbookEntry& e) {
      const auto* t = std::get_if<LogbookTaskEntry>(&e);
      return t && t->task->id == id;
    });
  };
  // Section tasks not yet placed are inserted: the first goes before the first non-milestone row,
  // and each later one goes right after the section task before it. Example: rows [M, T1, C] with
  // section [T1, T2] give [M, T1, T2, C], and section [T3, T1] gives [M, T3, T1, C].
  for (std::size_t i = 0; i < sectionTasks.size(); ++i) {
    const auto& task = sectionTasks[i];
    if (copied.contains(task->id)) continue;
    std::vector<LogbookEntry>::iterator at;
    if (i == 0) {
      at = std::ranges::find_if(rows, [](const LogbookEntry& e) { return !isMilestone(e); });
    } else {
      at = positionOfTask(sectionTasks[i - 1]->id);
      at = at == rows.end() ? rows.begin() : std::next(at);
    }
    rows.insert(at, LogbookTaskEntry{task});
    copied[task->id] = true;
  }
  return rows;
}

// Offset 0 is the current week or month and each step goes one further back; end is exclusive.
LogbookPeriod logbookPeriod(int firstWeekday, int offset, CalendarDay today, LogbookPeriodUnit unit,
                            const std::string& locale) {
  LogbookPeriod period{.unit = unit, .isCurrent = offset == 0};
  if (unit == LogbookPeriodUnit::week) {
    // Example: offset 2 starts fourteen days before this week's start and ends seven days after
    // that.
    period.start = plusDays(logbookWeekStart(today, firstWeekday), -7 * offset);
    period.end = plusDays(period.start, 7);
    const std::string weekOf = formatDate(period.start, "d MMM", locale);
    period.title = offset == 0 ? "This week" : offset == 1 ? "Last week" : "Week of " + weekOf;
    period.phrase = offset == 0 ? "this week" : offset == 1 ? "last week" : "the week of " + weekOf;
  } else {
    // Counts whole months back from today's month. Start is that month's first day and end is the
    // first day of the next month.
    const auto month = std::chrono::year_month{today.year(), today.month()} - std::chrono::months{offset};
    period.start = month / 1;
    period.end = (month + std::chrono::months{1}) / 1;
    const std::string monthAndYear = formatDateSkeleton(period.start, "yMMMM", locale);
    period.title = offset == 0 ? "This month" : monthAndYear;
    period.phrase = monthAndYear;
  }
  // The range label shows the last included day, one day before the exclusive end.
  period.rangeLabel =
      formatDate(period.start, "d MMM", locale) + " – " + formatDate(plusDays(period.end, -1), "d MMM", locale);
  return period;
}

}  // namespace velmo
