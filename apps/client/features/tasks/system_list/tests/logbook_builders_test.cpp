// The Logbook's pure parts: windows, journal, periods, review, map, summary.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/system_lists/logbook_journal.h"
#include "velmo/system_lists/logbook_review.h"
#include "velmo/system_lists/upcoming_agenda.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::sys_days;
using std::chrono::year;

// A Wednesday in 2027. The later tests count their weeks from it with Monday as the first weekday.
const CalendarDay kWednesday3 = year{2027} / 3 / 3;

// sys_days counts in UTC, so these instants are UTC times. The time zone guard test relies on
// this.
Instant at(CalendarDay day, int hour, int minute = 0) { return sys_days{day} + hours{hour} + minutes{minute}; }

// Sets completedAt or canceledAt to match the status. homeType becomes project only when a project
// id is given.
LogbookEntry finished(const std::string& id, Instant when, TaskStatus status = TaskStatus::completed,
                      std::optional<std::string> projectId = std::nullopt) {
  Task t = *task(id, status);
  (status == TaskStatus::completed ? t.completedAt : t.canceledAt) = when;
  t.projectId = std::move(projectId);
  t.homeType = t.projectId ? TaskHomeType::project : TaskHomeType::none;
  return LogbookTaskEntry{std::make_shared<const Task>(t)};
}

// Fills a cycle entry positionally with the occurrence id, a fixed repeat id and title, the time
// and an optional project.
LogbookEntry cycle(const std::string& occurrence, Instant when, std::optional<std::string> projectId = std::nullopt) {
  return LogbookCycleEntry{{occurrence, "rep", "Repeat", when, projectId ? TaskHomeType::project : TaskHomeType::none,
                            projectId, std::nullopt}};
}

// The default status is completed. A canceled milestone gets canceledAt instead of completedAt.
LogbookProjectEntry milestone(const std::string& id, Instant when, ProjectStatus status = ProjectStatus::completed,
                              const std::string& title = "Project") {
  Project::Fields fields{.id = id, .title = title, .status = status};
  (status == ProjectStatus::completed ? fields.completedAt : fields.canceledAt) = when;
  return {Project(fields), std::nullopt, 0};
}

// Flattens each entry to its task id, occurrence id or project id, keeping the order.
std::vector<std::string> idsOfEntries(const std::vector<LogbookEntry>& entries) {
  std::vector<std::string> ids;
  for (const auto& e : entries) {
    if (const auto* t = std::get_if<LogbookTaskEntry>(&e)) ids.push_back(t->task->id);
    if (const auto* c = std::get_if<LogbookCycleEntry>(&e)) ids.push_back(c->cycle.occurrenceId);
    if (const auto* p = std::get_if<LogbookProjectEntry>(&e)) ids.push_back(p->project.id);
  }
  return ids;
}

// From Wednesday 3 March with Monday weeks, the window runs from Monday 22 February, the start of
// last week, to 4 March, the day after that Wednesday. For the other two days it starts on the
// first of a month. A first weekday of 7 makes Sunday its own week start.
TEST(LogbookWindowTest, CoversLastWeekAndThisWeekAtLeast) {
  EXPECT_EQ(logbookWindow(1, 1, kWednesday3), (LogbookWindow{year{2027} / 2 / 22, year{2027} / 3 / 4}));
  EXPECT_EQ(logbookWindow(1, 1, year{2027} / 3 / 20).from, CalendarDay{year{2027} / 3 / 1});
  EXPECT_EQ(logbookWindow(1, 3, year{2027} / 1 / 20).from, CalendarDay{year{2026} / 11 / 1});
  const CalendarDay sunday = year{2027} / 3 / 7;
  EXPECT_EQ(logbookWeekStart(sunday, 7), sunday);
  EXPECT_EQ(logbookWeekStart(sunday, 1), CalendarDay{year{2027} / 3 / 1});
}

// With Monday 8 March as today, the zones are this week, last week (Sunday shows as "Yesterday"),
// February, and December 2026, which adds the year. On today, the milestone leads the later task.
// Two entries with equal times keep their input order.
TEST(LogbookJournalTest, DaysInZonesNewestFirstWithMilestonesLeading) {
  const CalendarDay monday = year{2027} / 3 / 8;
  const std::vector<LogbookEntry> entries{
      finished("sunday", at(year{2027} / 3 / 7, 10)),
      finished("today-late", at(monday, 18)),
      finished("same-a", at(year{2027} / 2 / 10, 12)),
      finished("same-b", at(year{2027} / 2 / 10, 12)),
      milestone("today-milestone", at(monday, 9)),
      finished("old", at(year{2026} / 12 / 24, 8)),
  };
  const auto journal = buildLogbookJournal(entries, 1, monday, "en_US");
  ASSERT_EQ(journal.zones.size(), 4u);
  EXPECT_EQ(journal.zones[0].label, "This week");
  EXPECT_EQ(idsOfEntries(journal.zones[0].days[0].entries), (std::vector<std::string>{"today-milestone", "today-late"}));
  EXPECT_EQ(journal.zones[0].days[0].title, "Today");
  // The day's count() leaves out the milestone, while entryCount() counts all six entries.
  EXPECT_EQ(journal.zones[0].days[0].count(), 1u);
  EXPECT_EQ(journal.zones[1].label, "Last week");
  EXPECT_EQ(journal.zones[1].days[0].title, "Yesterday");
  EXPECT_EQ(journal.zones[2].label, "February");
  EXPECT_EQ(idsOfEntries(journal.zones[2].days[0].entries), (std::vector<std::string>{"same-a", "same-b"}));
  EXPECT_EQ(journal.zones[2].days[0].dateLabel, "Feb 10");
  EXPECT_EQ(journal.zones[3].label, "December 2026");
  EXPECT_EQ(journal.entryCount(), 6u);

  // A journal with entries does not ask for an older month, but an empty one does.
  const auto view = buildLogbookView(true, journal, 1);
  EXPECT_EQ(view.sectionHeaders.at("logbook-day:2027-03-08").zoneLabel, "This week");
  EXPECT_FALSE(view.needsOlderMonth());
  EXPECT_TRUE(buildLogbookView(true, buildLogbookJournal({}, 1, monday, "en_US"), 1).needsOlderMonth());
}

// The guard sets Berlin as the local zone, and the finish is placed on the local calendar day.
TEST(LogbookJournalTest, ADayIsTheLocalDayOfTheFinish) {
  const TimeZoneGuard berlin(kBerlin);
  // 23:30 UTC on the 4th is 00:30 on the 5th in Berlin.
  const auto journal = buildLogbookJournal({finished("late", at(year{2027} / 3 / 4, 23, 30))}, 1, kWednesday3, "en_US");
  EXPECT_EQ(journal.zones[0].days[0].date, CalendarDay{year{2027} / 3 / 5});
}

// A day with only a cycle entry still gets a section. Its task list is empty, but its header
// counts 1.
TEST(LogbookJournalTest, ACycleOnlyDayHasASectionWithoutTasks) {
  const auto view = buildLogbookView(false, buildLogbookJournal({cycle("occ", at(kWednesday3, 8))}, 1, kWednesday3, "en_US"), 1);
  const auto* ready = readyOf(view.pane);
  ASSERT_EQ(ready->sections.size(), 1u);
  EXPECT_TRUE(ready->sections[0].tasks.empty());
  EXPECT_EQ(view.sectionHeaders.at(ready->sections[0].id).day.count(), 1u);
}

// The milestone stays first. "just-done" is in the section but not in the day, so it follows its
// neighbour "a". "reopened" is left out of the section and is dropped. In the second call "first"
// takes the place after the milestone.
TEST(LogbookSectionEntriesTest, HeldTasksFollowTheirNeighbourAndLeftTasksGo) {
  const auto a = finished("a", at(kWednesday3, 9));
  const auto reopened = finished("reopened", at(kWednesday3, 8));
  const std::vector<LogbookEntry> day{milestone("m", at(kWednesday3, 10)), a, cycle("occ", at(kWednesday3, 7)),
                                      reopened};
  const TaskList section{std::get<LogbookTaskEntry>(a).task, task("just-done")};
  EXPECT_EQ(idsOfEntries(logbookSectionEntries(day, section)), (std::vector<std::string>{"m", "a", "just-done", "occ"}));
  EXPECT_EQ(idsOfEntries(logbookSectionEntries(day, {task("first")})), (std::vector<std::string>{"m", "first", "occ"}));
}

// The second argument counts periods back. One month back from 15 January is December 2026, two
// weeks back from 3 March is the week of 15 February, and zero months back is "This month".
TEST(LogbookPeriodTest, WeeksAndMonthsBack) {
  const auto january = logbookPeriod(1, 1, year{2027} / 1 / 15, LogbookPeriodUnit::month, "en_US");
  EXPECT_EQ(january.start, CalendarDay{year{2026} / 12 / 1});
  EXPECT_EQ(january.title, "December 2026");
  EXPECT_FALSE(january.isCurrent);
  const auto week = logbookPeriod(1, 2, kWednesday3, LogbookPeriodUnit::week, "en_US");
  EXPECT_EQ(week.title, "Week of 15 Feb");
  EXPECT_EQ(week.phrase, "the week of 15 Feb");
  EXPECT_EQ(week.rangeLabel, "15 Feb – 21 Feb");
  EXPECT_EQ(logbookPeriod(1, 0, kWednesday3, LogbookPeriodUnit::month, "en_US").title, "This month");
}

// The project group lists "early" before "late" although the input has them the other way round.
// The loose canceled task falls in the no-home group.
TEST(LogbookReviewTest, GroupsOldestFirstAndAFinishedProjectKeepsItsBadge) {
  const auto canceledProject = milestone("p", at(kWednesday3, 12), ProjectStatus::canceled, "Garden");
  LogbookHomes homes{{canceledProject.project}, {}};
  // Filtered to completed: the milestone itself is not an entry, its tasks are.
  const std::vector<LogbookEntry> entries{finished("late", at(kWednesday3, 18), TaskStatus::completed, "p"),
                                          finished("early", at(plusDays(kWednesday3, -2), 9), TaskStatus::completed, "p"),
                                          finished("loose", at(kWednesday3, 9), TaskStatus::canceled)};
  const auto review = buildLogbookReview(entries, {canceledProject}, homes);
  EXPECT_EQ(layoutOf(review.pane), (Layout{{"project:p", {"early", "late"}}, {"home:none", {"loose"}}}));
  EXPECT_TRUE(review.groupHeaders.at("project:p").projectEntry);
  EXPECT_EQ(review.groupHeaders.at("project:p").projectEntry->project.status, ProjectStatus::canceled);
  EXPECT_EQ(review.completedCount, 2u);
  EXPECT_EQ(review.canceledCount, 1u);

  // A project finished in the period whose tasks were all finished before still has its group.
  const auto alone = buildLogbookReview({LogbookEntry(canceledProject)}, {canceledProject}, homes);
  EXPECT_EQ(layoutOf(alone.pane), (Layout{{"project:p", {}}}));
  EXPECT_EQ(alone.groupHeaders.at("project:p").count, 0u);
}

// Fourteen days from Monday 22 February. A future day with entries is shown but cannot be
// selected, while a day with only a milestone can.
TEST(LogbookLookBackTest, FourteenDaysWithFutureOnesNotSelectable) {
  const auto activity = buildLogbookDayActivity({finished("a", at(kWednesday3, 9)),
                                                 finished("future", at(plusDays(kWednesday3, 2), 9)),
                                                 LogbookEntry(milestone("m", at(plusDays(kWednesday3, -3), 9)))});
  const auto map = buildLogbookLookBackMap(activity, 1, 0, kWednesday3, "en_US");
  ASSERT_EQ(map.days.size(), 14u);
  EXPECT_EQ(map.weekdayLabels.front(), "M");
  EXPECT_EQ(map.days.front().date, CalendarDay{year{2027} / 2 / 22});
  const auto dayOf = [&](CalendarDay d) { return *std::ranges::find(map.days, d, &LogbookMapDay::date); };
  EXPECT_TRUE(dayOf(kWednesday3).isSelectable());
  EXPECT_TRUE(dayOf(plusDays(kWednesday3, 2)).hasEntries());
  EXPECT_FALSE(dayOf(plusDays(kWednesday3, 2)).isSelectable());
  EXPECT_TRUE(dayOf(plusDays(kWednesday3, -3)).isSelectable());
}

// Week starting 1 March: tasks 1 and 2 plus cycles c1 and c2 give 4 completed, and task 3 gives 1
// canceled. Task 4, on 27 February, is last week's one completion. Alpha's count of 1 excludes its
// canceled task.
TEST(LogbookWeeklySummaryTest, CountsByWeekAndNamesTheBusiestProjectByTitle) {
  const CalendarDay weekStart = year{2027} / 3 / 1;
  const std::map<std::string, std::string> titles{{"a", "Alpha"}, {"b", "Beta"}, {"b2", "Beta"}};
  const auto summary = buildLogbookWeeklySummary(
      {finished("1", at(kWednesday3, 9), TaskStatus::completed, "b"),
       finished("2", at(kWednesday3, 9), TaskStatus::completed, "a"),
       finished("3", at(kWednesday3, 9), TaskStatus::canceled, "a"),
       finished("4", at(plusDays(weekStart, -2), 9)), finished("5", at(plusDays(weekStart, -3), 9), TaskStatus::canceled),
       cycle("c1", at(kWednesday3, 9), "b"), cycle("c2", at(kWednesday3, 9), "b")},
      titles, weekStart);
  EXPECT_EQ(summary.completedThisWeek, 4u);
  EXPECT_EQ(summary.canceledThisWeek, 1u);
  EXPECT_EQ(summary.completedLastWeek, 1u);
  EXPECT_EQ(summary.busiestProject, (LogbookBusiestProject{"Alpha", 1}));  // cycles never count for a project

  // Projects b and b2 share the title Beta, so their tasks add up to 2 and beat Alpha's 1.
  const auto beta = buildLogbookWeeklySummary({finished("1", at(kWednesday3, 9), TaskStatus::completed, "b"),
                                               finished("2", at(kWednesday3, 9), TaskStatus::completed, "b2"),
                                               finished("3", at(kWednesday3, 9), TaskStatus::completed, "a")},
                                              titles, weekStart);
  EXPECT_EQ(beta.busiestProject, (LogbookBusiestProject{"Beta", 2}));
}

}  // namespace
}  // namespace velmo
