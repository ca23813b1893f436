// The Upcoming agenda: day, week and month sections, headers, the week map.

#include <gtest/gtest.h>

#include "task_list_fixtures.h"
#include "velmo/system_lists/upcoming_agenda.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::year;

// Wednesday 3 March 2027.
const CalendarDay kWednesday = year{2027} / 3 / 3;

// homeType is set to none so that, in by-project mode, a task lands in "home:none" unless the
// caller changes it.
std::shared_ptr<const Task> upcoming(const std::string& id, std::optional<CalendarDay> when,
                                     std::optional<CalendarDay> deadline = std::nullopt) {
  Task t = *task(id);
  if (when) t.when = TaskWhenDate{*when};
  t.deadline = deadline;
  t.homeType = TaskHomeType::none;
  return std::make_shared<const Task>(t);
}

// baseTaskCount is the number of visible tasks. The defaults are Wednesday, weeks from Monday (the
// map's letters start "M"), and by-day mode.
UpcomingAgenda agendaOf(TaskList tasks, CalendarDay today = kWednesday, int firstWeekday = 1, TaskList hidden = {},
                        UpcomingMode mode = UpcomingMode::byDay) {
  UpcomingAgendaInputs in{.baseTaskCount = tasks.size(), .firstWeekday = firstWeekday, .hiddenTasks = hidden,
                          .mode = mode, .today = today};
  in.snapshot.tasks = std::move(tasks);
  return buildUpcomingAgenda(in);
}

// This dereferences readyOf without a check, so it needs an agenda whose state is ready.
std::vector<std::string> sectionIds(const UpcomingAgenda& agenda) {
  std::vector<std::string> ids;
  for (const auto& s : readyOf(agenda.state)->sections) ids.push_back(s.id);
  return ids;
}

// at() throws for an unknown id, and std::get throws for the wrong header kind; either surfaces as
// a test error.
template <class H>
const H& header(const UpcomingAgenda& agenda, const std::string& id) {
  return std::get<H>(agenda.headers.at(id));
}

// From Wednesday 3 March, all seven days 4–10 March get sections, even empty ones. Week sections
// follow, but only with tasks. "week:2027-03-08" holds 11–14 March as the rest of next week. 22
// March has no task and no section. The week of 29 March holds Friday 2 April. Later tasks go to
// month sections.
TEST(UpcomingAgendaTest, DaysThenWeeksThenMonthsWithTheirHeaders) {
  const auto agenda = agendaOf({upcoming("thu", CalendarDay{year{2027} / 3 / 4}),
                                upcoming("sun14", CalendarDay{year{2027} / 3 / 14}),
                                upcoming("mon15", CalendarDay{year{2027} / 3 / 15}),
                                upcoming("apr2", CalendarDay{year{2027} / 4 / 2}),
                                upcoming("apr5", CalendarDay{year{2027} / 4 / 5}),
                                upcoming("jan28", CalendarDay{year{2028} / 1 / 10})});
  // "in 2 weeks" and "in 4 weeks" count from this week's Monday, 1 March: 15 March is two weeks
  // on, 29 March four. A month title carries its year only outside the current year.
  EXPECT_EQ(sectionIds(agenda),
            (std::vector<std::string>{"day:2027-03-04", "day:2027-03-05", "day:2027-03-06", "day:2027-03-07",
                                      "day:2027-03-08", "day:2027-03-09", "day:2027-03-10", "week:2027-03-08",
                                      "week:2027-03-15", "week:2027-03-29", "month:2027-4", "month:2028-1"}));
  const auto& tomorrow = header<UpcomingDayHeader>(agenda, "day:2027-03-04");
  EXPECT_EQ(tomorrow.title, "Tomorrow");
  EXPECT_EQ(tomorrow.detail, "Thursday");
  EXPECT_EQ(tomorrow.taskCount, 1u);
  EXPECT_EQ(header<UpcomingDayHeader>(agenda, "day:2027-03-10").detail, "in 7 days");
  EXPECT_EQ(header<UpcomingDayHeader>(agenda, "day:2027-03-08").periodLabel, "Next week");
  EXPECT_EQ(header<UpcomingDayHeader>(agenda, "day:2027-03-09").periodLabel, std::nullopt);
  EXPECT_EQ(header<UpcomingPeriodHeader>(agenda, "week:2027-03-08").title, "Rest of next week");
  EXPECT_EQ(header<UpcomingPeriodHeader>(agenda, "week:2027-03-15"),
            (UpcomingPeriodHeader{"Week of 15 Mar", "in 2 weeks"}));
  EXPECT_EQ(header<UpcomingPeriodHeader>(agenda, "week:2027-03-29").detail, "in 4 weeks");
  EXPECT_EQ(header<UpcomingPeriodHeader>(agenda, "month:2027-4").title, "April");
  EXPECT_EQ(header<UpcomingPeriodHeader>(agenda, "month:2028-1").title, "January 2028");
  // Only "thu", in a day section, is missing from this set.
  EXPECT_EQ(agenda.datedTaskIds, (std::set<std::string>{"sun14", "mon15", "apr2", "apr5", "jan28"}));
}

// Monday 8 March, the first weekday, is tomorrow. Days 8–14 are all day sections, so no day is
// labelled "Next week" and no rest-of-next-week section exists. The 16 March task still gets a
// week section two weeks on from Monday 1 March.
TEST(UpcomingAgendaTest, TheDayBeforeTheFirstWeekdayHasNoRestOfNextWeek) {
  // Sunday 7 March 2027, weeks from Monday: tomorrow starts next week.
  const CalendarDay sunday = year{2027} / 3 / 7;
  const auto agenda = agendaOf({upcoming("day9", CalendarDay{year{2027} / 3 / 16})}, sunday);
  for (const auto& [id, h] : agenda.headers) {
    if (const auto* day = std::get_if<UpcomingDayHeader>(&h)) {
      EXPECT_EQ(day->periodLabel, std::nullopt) << id;
    }
  }
  EXPECT_EQ(header<UpcomingPeriodHeader>(agenda, "week:2027-03-15"),
            (UpcomingPeriodHeader{"Week of 15 Mar", "in 2 weeks"}));
}

// The first task is placed on its when day, Friday 5 March (section 1, after 4 March). The second
// is dated today, so it falls to its deadline, Saturday 6 March (section 2). The someday task is
// not placed at all, despite its deadline.
TEST(UpcomingAgendaTest, PlacementByWhenThenByDeadline) {
  const CalendarDay inThree = plusDays(kWednesday, 3);
  Task someday = *upcoming("someday", std::nullopt, inThree);
  someday.when = TaskWhenSomeday{};
  const auto agenda = agendaOf({upcoming("whenAndDeadline", plusDays(kWednesday, 2), plusDays(kWednesday, 5)),
                                upcoming("dueOnly", kWednesday, inThree),
                                std::make_shared<const Task>(someday)});
  EXPECT_EQ(layoutOf(agenda.state)[1].second, (std::vector<std::string>{"whenAndDeadline"}));
  EXPECT_EQ(layoutOf(agenda.state)[2].second, (std::vector<std::string>{"dueOnly"}));
  EXPECT_EQ(readyOf(agenda.state)->tasks.size(), 2u);
  // The deadline still counts on the map, on its own day.
  const auto& days = agenda.weekMap->days;
  const auto dayFive = std::ranges::find(days, plusDays(kWednesday, 5), &UpcomingMapDay::date);
  EXPECT_EQ(dayFive->deadlineCount, 1u);
  EXPECT_EQ(dayFive->taskCount, 0u);
}

// Hidden tasks never enter a section. With nothing visible there are no sections at all, though
// the map stays.
TEST(UpcomingAgendaTest, HiddenTasksCountOnlyOnTheDayHeaders) {
  const auto agenda = agendaOf({}, kWednesday, 1,
                               {upcoming("h1", plusDays(kWednesday, 2)), upcoming("h2", plusDays(kWednesday, 2)),
                                upcoming("h3", plusDays(kWednesday, 2))});
  // No entry at all: no sections, the week map still there.
  EXPECT_TRUE(readyOf(agenda.state)->sections.empty());
  ASSERT_TRUE(agenda.weekMap);

  const auto some = agendaOf({upcoming("v", plusDays(kWednesday, 1))}, kWednesday, 1,
                             {upcoming("h1", plusDays(kWednesday, 2)), upcoming("h2", plusDays(kWednesday, 2))});
  // The 5 March header counts the two hidden tasks there, beside zero visible ones.
  const auto& day = header<UpcomingDayHeader>(some, "day:2027-03-05");
  EXPECT_EQ(day.taskCount, 0u);
  EXPECT_EQ(day.hiddenCount, 2u);
}

// The map starts on Monday 1 March and spans 14 days, so Wednesday is index 2. Days before today
// are past and lead nowhere.
TEST(UpcomingAgendaTest, WeekMapStartsOnThisWeeksFirstDayAndLeadsOnlyToExistingSections) {
  const auto agenda = agendaOf({upcoming("d", plusDays(kWednesday, 1)), upcoming("later", plusDays(kWednesday, 11))});
  const auto& map = *agenda.weekMap;
  EXPECT_EQ(map.weekdays, (std::vector<std::string>{"M", "T", "W", "T", "F", "S", "S"}));
  ASSERT_EQ(map.days.size(), 14u);
  EXPECT_EQ(map.days[0].date, CalendarDay{year{2027} / 3 / 1});
  EXPECT_EQ(map.days[0].timing, UpcomingMapDayTiming::past);
  EXPECT_EQ(map.days[0].sectionId, std::nullopt);
  EXPECT_EQ(map.days[2].timing, UpcomingMapDayTiming::today);
  EXPECT_EQ(map.days[3].sectionId, "day:2027-03-04");
  EXPECT_EQ(map.days[3].taskCount, 1u);
  EXPECT_EQ(map.days[13].sectionId, "week:2027-03-08");  // 14 March, in Rest of next week
  // A span inside one month gives a single title with its year. A span crossing a year names both
  // ends with their years.
  EXPECT_EQ(map.titleFor(0, 14, "en_US"), "March 2027");
  const auto later = agendaOf({}, year{2027} / 12 / 22, 1);
  EXPECT_EQ(later.weekMap->titleFor(0, 14, "en_US"), "Dec 2027 – Jan 2028");
}

// The area id matches no area, yet the project still gets its own titled section. Inside a group,
// tasks keep day order: p-soon (+1) comes before p-late (+9), though the input lists p-late first.
// Inbox comes first although its task is dated +4.
TEST(UpcomingAgendaTest, ByProjectGroupsByHomeInAgendaDayOrder) {
  Task a = *upcoming("p-late", plusDays(kWednesday, 9));
  a.projectId = "p";
  Task b = *upcoming("p-soon", plusDays(kWednesday, 1));
  b.projectId = "p";
  Task inbox = *upcoming("inbox", plusDays(kWednesday, 4));
  inbox.homeType = TaskHomeType::inbox;
  UpcomingAgendaInputs in{.mode = UpcomingMode::byProject, .today = kWednesday};
  in.snapshot.tasks = {std::make_shared<const Task>(a), std::make_shared<const Task>(b),
                       std::make_shared<const Task>(inbox), upcoming("loose", plusDays(kWednesday, 2))};
  in.snapshot.projects = {Project({.id = "p", .title = "Garden", .areaId = "gone"})};
  const auto agenda = buildUpcomingAgenda(in);
  EXPECT_EQ(layoutOf(agenda.state), (Layout{{"home:inbox", {"inbox"}},
                                            {"project:p", {"p-soon", "p-late"}},
                                            {"home:none", {"loose"}}}));
  EXPECT_EQ(header<UpcomingHomeHeader>(agenda, "project:p").title, "Garden");
  // All four tasks count as dated here, including the +1 and +2 ones that by-day mode would put in
  // day sections.
  EXPECT_EQ(agenda.datedTaskIds.size(), 4u);
}

}  // namespace
}  // namespace velmo
