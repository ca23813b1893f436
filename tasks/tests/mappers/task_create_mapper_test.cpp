/*
 * Checks mapTaskCreateRequest, which turns a create request, a supplier of sort keys and today's
 * day into the column values of a new task, or into an error message. The placement picks the home
 * columns and, when the request has no when, supplies a default when. A recurrence rule sets the
 * when day from its start and takes the task out of the inbox. Keys are drawn only once a request
 * is accepted, and the tests count the draws to prove it.
 */
#include "velmo/tasks/mappers/task_create_mapper.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

// Hands out "key1", "key2", ... and counts what was taken.
struct SortKeyClock {
  // Number of keys handed out so far, which is also the suffix of the last key.
  int taken = 0;
  // The returned function captures this, so the clock must outlive every call made through it.
  // Each call increments taken before it builds the key.
  std::function<std::string()> next() {
    return [this] { return "key" + std::to_string(++taken); };
  }
};

// 1 March 2024, so tomorrow is the 2nd.
constexpr CalendarDay kToday = 2024y / 3 / 1;

// Every request shares the title; only placement and when vary unless a test sets more fields.
TaskRepositoryCreateRequest request(TaskCreatePlacement placement, OptionalTaskWhen when = std::nullopt) {
  return {.title = "Water the plants", .placement = std::move(placement), .when = std::move(when)};
}

TaskCreateSystemListPlacement inList(SystemTaskListId list) { return {.listId = list}; }

// The rule's start, 5 March, becomes both the when day and the recurrence instance day. The home
// becomes none even though the placement is the inbox. The rule's 08:15 reminder is written as
// text, and the deadline as a date-only string.
TEST(TaskCreateMapperTest, ARepeatingInboxTaskStartsOnItsRuleAndLeavesTheInbox) {
  auto create = request(TaskCreateInboxPlacement{});
  create.recurrence = TaskRecurrenceRule{.startOn = 2024y / 3 / 5, .reminderTime = 8h + 15min};
  create.deadline = 2024y / 3 / 9;
  SortKeyClock keys;

  const auto columns = mapTaskCreateRequest(keys.next(), create, kToday);

  ASSERT_TRUE(columns.has_value()) << columns.error().message;
  // Columns not set here are compared at their defaults, so any extra column the mapper fills
  // fails the test.
  TaskCreateColumns expected;
  expected.homeType = TaskHomeType::none;
  expected.whenKind = TaskWhenKind::date;
  expected.whenOn = "2024-03-05";
  expected.sortKey = "key1";
  expected.deadlineOn = "2024-03-09";
  expected.reminderTime = "08:15:00";
  expected.recurrenceInstanceOn = "2024-03-05";
  EXPECT_EQ(*columns, expected) << toString(*columns);

  create.reminderTime = 7h;  // the task's own reminder wins over the rule's
  // This second call draws key2, showing the clock keeps counting across calls.
  EXPECT_EQ(mapTaskCreateRequest(keys.next(), create, kToday)->reminderTime, "07:00:00");
}

// An inbox task with a someday when leaves the inbox and gets home none. Area and project homes
// carry their ids, and a project also carries its section. System lists give no home and only
// supply a default when: today and tomorrow give dates, and someday gives someday. An explicit
// when beats the list's default.
TEST(TaskCreateMapperTest, EachPlacementGivesItsHomeAndItsListsDefaultWhen) {
  struct Case {
    TaskCreatePlacement placement;
    OptionalTaskWhen when;
    TaskHomeType homeType;
    std::optional<std::string> areaId, projectId, sectionId;
    TaskWhenKind whenKind;
    std::optional<std::string> whenOn;
  };
  using enum TaskHomeType;
  using enum SystemTaskListId;
  // A dated when in the evening slot; only its day reaches whenOn.
  const TaskWhenDate later{2024y / 3 / 20, TaskWhenSlot::evening};
  const Case cases[] = {
      {TaskCreateInboxPlacement{}, std::nullopt, inbox, {}, {}, {}, TaskWhenKind::anytime, {}},
      {TaskCreateInboxPlacement{}, TaskWhenSomeday{}, none, {}, {}, {}, TaskWhenKind::someday, {}},
      {TaskCreateAreaPlacement{.areaId = "a1"}, std::nullopt, area, "a1", {}, {}, TaskWhenKind::anytime, {}},
      {TaskCreateProjectPlacement{.projectId = "p1", .sectionId = "s1"},
       later,
       project,
       {},
       "p1",
       "s1",
       TaskWhenKind::date,
       "2024-03-20"},
      {inList(today), std::nullopt, none, {}, {}, {}, TaskWhenKind::date, "2024-03-01"},
      {inList(today), later, none, {}, {}, {}, TaskWhenKind::date, "2024-03-20"},
      {inList(tomorrow), std::nullopt, none, {}, {}, {}, TaskWhenKind::date, "2024-03-02"},
      {inList(anytime), std::nullopt, none, {}, {}, {}, TaskWhenKind::anytime, {}},
      {inList(deadlines), TaskWhenSomeday{}, none, {}, {}, {}, TaskWhenKind::someday, {}},
      {inList(someday), std::nullopt, none, {}, {}, {}, TaskWhenKind::someday, {}},
      {inList(someday), later, none, {}, {}, {}, TaskWhenKind::date, "2024-03-20"},
  };
  for (const auto& c : cases) {
    // A fresh clock per row keeps key numbering independent of row order.
    SortKeyClock keys;
    const auto columns = mapTaskCreateRequest(keys.next(), request(c.placement, c.when), kToday);
    ASSERT_TRUE(columns.has_value()) << toString(c.placement);
    EXPECT_EQ(columns->homeType, c.homeType) << toString(c.placement);
    EXPECT_EQ(columns->areaId, c.areaId) << toString(c.placement);
    EXPECT_EQ(columns->projectId, c.projectId) << toString(c.placement);
    EXPECT_EQ(columns->sectionId, c.sectionId) << toString(c.placement);
    EXPECT_EQ(columns->whenKind, c.whenKind) << toString(c.placement);
    EXPECT_EQ(columns->whenOn, c.whenOn) << toString(c.placement);
  }
}

// Creating from the today or tomorrow list draws a second key for today ordering, even when the
// final when is someday or a past day. Tomorrow from 31 December rolls into the next year. The
// anytime list draws no such key.
TEST(TaskCreateMapperTest, TodayAndTomorrowAlwaysGetATodayOrderKey) {
  struct Case {
    SystemTaskListId list;
    OptionalTaskWhen when;
    CalendarDay today;
    std::optional<std::string> whenOn;
  };
  const Case cases[] = {
      // Today's date takes its key from the when mapping, and only one.
      {SystemTaskListId::today, std::nullopt, kToday, "2024-03-01"},
      {SystemTaskListId::today, TaskWhenSomeday{}, kToday, std::nullopt},
      {SystemTaskListId::tomorrow, std::nullopt, 2024y / 12 / 31, "2025-01-01"},
      {SystemTaskListId::tomorrow, TaskWhenDate{2024y / 2 / 1, TaskWhenSlot::morning}, kToday, "2024-02-01"},
  };
  for (const auto& c : cases) {
    SortKeyClock keys;
    const auto columns = mapTaskCreateRequest(keys.next(), request(inList(c.list), c.when), c.today);
    ASSERT_TRUE(columns.has_value());
    EXPECT_EQ(columns->sortKey, "key1") << toString(c.list);
    EXPECT_EQ(columns->todaySortKey, "key2") << toString(c.list);
    EXPECT_EQ(columns->whenOn, c.whenOn) << toString(c.list);
    EXPECT_EQ(keys.taken, 2) << toString(c.list);
  }

  SortKeyClock keys;
  EXPECT_EQ(mapTaskCreateRequest(keys.next(), request(inList(SystemTaskListId::anytime)), kToday)->todaySortKey,
            std::nullopt);
}

// Upcoming and logbook are refused for every when, including with a reminder set. The message
// names the list, and no key is drawn.
TEST(TaskCreateMapperTest, RefusesUpcomingAndTheLogbookWhateverTheWhen) {
  for (const auto& when :
       {OptionalTaskWhen{}, OptionalTaskWhen{TaskWhenDate{kToday}}, OptionalTaskWhen{TaskWhenSomeday{}}}) {
    SortKeyClock keys;
    auto create = request(inList(SystemTaskListId::upcoming), when);
    create.reminderTime = 9h;
    EXPECT_EQ(mapTaskCreateRequest(keys.next(), create, kToday).error().message,
              "Task creation is not supported for SystemTaskListId.upcoming.");
    EXPECT_EQ(
        mapTaskCreateRequest(keys.next(), request(inList(SystemTaskListId::logbook), when), kToday).error().message,
        "Task creation is not supported for SystemTaskListId.logbook.");
    EXPECT_EQ(keys.taken, 0);
  }
}

// The reminder check uses the when after list defaults are applied, so someday with a reminder
// fails while the same request placed in today passes. A reminder taken from the rule is checked
// the same way.
TEST(TaskCreateMapperTest, AReminderNeedsTheFinalWhenToBeADate) {
  auto someday = request(inList(SystemTaskListId::someday));
  someday.reminderTime = 9h + 30min;
  SortKeyClock keys;
  EXPECT_EQ(mapTaskCreateRequest(keys.next(), someday, kToday).error().message, "A Reminder needs a dated When.");
  // The refusal comes before any key is drawn.
  EXPECT_EQ(keys.taken, 0);

  auto today = someday;
  today.placement = inList(SystemTaskListId::today);
  EXPECT_EQ(mapTaskCreateRequest(keys.next(), today, kToday)->reminderTime, "09:30:00");

  auto anytime = request(TaskCreateAreaPlacement{.areaId = "a1"});
  anytime.recurrence = TaskRecurrenceRule{.startOn = kToday, .reminderTime = 9h};
  anytime.when = TaskWhenSomeday{};  // the rule's reminder still needs a date
  EXPECT_EQ(mapTaskCreateRequest(keys.next(), anytime, kToday).error().message, "A Reminder needs a dated When.");
}

}  // namespace
}  // namespace velmo
