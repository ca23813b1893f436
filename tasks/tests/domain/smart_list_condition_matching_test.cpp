/*
 * Exercises matchesSmartListCondition, which decides whether one Task meets one SmartListCondition
 * relative to a SmartListEvaluationContext holding today's date and optional settings. Dates are
 * offsets from a fixed Wednesday, and tasks set only the fields under test, through planned() or
 * designated initializers. Most tests feed a table of Case rows through expectCases, which labels
 * each failure with the row's text. The context carries week start, areas, projects and a
 * relationship resolver, and the tests show which conditions read which of these; the last test
 * covers the context's own argument checks.
 */
#include "velmo/tasks/domain/smart_list_condition_matching.h"

#include <gtest/gtest.h>

#include "velmo/base/errors.h"
#include "velmo/testing/calendar_day_printer.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

// A fixed date keeps every row independent of the real clock.
constexpr CalendarDay kToday = 2024y / June / 5;  // a Wednesday

// Offsets go through sys_days so they cross month ends: day(-5) is 31 May.
CalendarDay day(int offset) { return CalendarDay{sys_days{kToday} + days{offset}}; }
TaskWhenValue on(int offset, TaskWhenSlot slot = TaskWhenSlot::day) { return TaskWhenDate{day(offset), slot}; }
const TaskWhenValue kSomeday = TaskWhenSomeday{};

// A task with only id, When and deadline set, so no other field can affect the match.
Task planned(OptionalTaskWhen when, std::optional<CalendarDay> deadline = std::nullopt) {
  return Task{.id = "t", .when = std::move(when), .deadline = deadline};
}

struct Case {
  const char* what;
  SmartListCondition condition;
  Task task;
  bool matches;
};

// SCOPED_TRACE attaches the row's text to any failure in this iteration, since every row shares
// one EXPECT.
void expectCases(const std::vector<Case>& cases, const SmartListEvaluationContext& context) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(matchesSmartListCondition(c.task, c.condition, context), c.matches);
  }
}

SmartListCondition when(SmartListWhenOperator op) { return SmartListWhenRelative::fromOperator(op); }
SmartListCondition deadline(SmartListDeadlineOperator op) { return SmartListDeadlineRelative::fromOperator(op); }

TEST(SmartListConditionMatchingTest, WhenConditions) {
  using enum SmartListWhenOperator;
  // Its When is two days ahead but recurrenceInstanceOn is today; the today row expects a match,
  // so an occurrence's instance day counts for today.
  Task occurrenceOfToday = planned(on(2));
  occurrenceOfToday.recurrenceInstanceOn = day(0);
  // The today rows accept a task planned earlier, a repeat occurrence of today and an unscheduled
  // task due yesterday, but reject a Someday task due yesterday. anytime takes no When or a date
  // up to today, not tomorrow or Someday. Within N days covers today through today plus N and not
  // the past, and N of -1 matches nothing. On or before and between include their end days; a
  // time-of-day condition needs a dated When in one of its slots.
  expectCases(
      {
          {"today: planned earlier", when(today), planned(on(-1)), true},
          {"today: unscheduled, due yesterday", when(today), planned(std::nullopt, day(-1)), true},
          {"today: someday, due yesterday", when(today), planned(kSomeday, day(-1)), false},
          {"today: repeat occurrence of today", when(today), occurrenceOfToday, true},
          {"today: planned tomorrow", when(today), planned(on(1)), false},
          {"today: nothing planned", when(today), planned(std::nullopt), false},
          {"this evening", when(thisEvening), planned(on(0, TaskWhenSlot::evening)), true},
          {"this evening: morning", when(thisEvening), planned(on(0, TaskWhenSlot::morning)), false},
          {"this evening: tomorrow evening", when(thisEvening), planned(on(1, TaskWhenSlot::evening)), false},
          {"tomorrow", when(tomorrow), planned(on(1)), true},
          {"tomorrow: today", when(tomorrow), planned(on(0)), false},
          {"anytime: no when", when(anytime), planned(std::nullopt), true},
          {"anytime: today", when(anytime), planned(on(0)), true},
          {"anytime: earlier", when(anytime), planned(on(-3)), true},
          {"anytime: tomorrow", when(anytime), planned(on(1)), false},
          {"anytime: someday", when(anytime), planned(kSomeday), false},
          {"someday", when(someday), planned(kSomeday), true},
          {"someday: no when", when(someday), planned(std::nullopt), false},
          {"no date", when(noDate), planned(std::nullopt), true},
          {"no date: someday", when(noDate), planned(kSomeday), false},
          {"overdue", when(overdue), planned(on(-1)), true},
          {"overdue: today", when(overdue), planned(on(0)), false},
          {"within 0 days: today", SmartListWhenWithinNextDays{0}, planned(on(0)), true},
          {"within 0 days: tomorrow", SmartListWhenWithinNextDays{0}, planned(on(1)), false},
          {"within 3 days: last day", SmartListWhenWithinNextDays{3}, planned(on(3)), true},
          {"within 3 days: after", SmartListWhenWithinNextDays{3}, planned(on(4)), false},
          {"within 3 days: yesterday", SmartListWhenWithinNextDays{3}, planned(on(-1)), false},
          {"within -1 days", SmartListWhenWithinNextDays{-1}, planned(on(0)), false},
          {"on or before: that day", SmartListWhenOnOrBefore{day(2)}, planned(on(2)), true},
          {"on or before: after", SmartListWhenOnOrBefore{day(2)}, planned(on(3)), false},
          {"on or before: no when", SmartListWhenOnOrBefore{day(2)}, planned(std::nullopt), false},
          {"between: first day", SmartListWhenBetween{day(-1), day(1)}, planned(on(-1)), true},
          {"between: last day", SmartListWhenBetween{day(-1), day(1)}, planned(on(1)), true},
          {"between: after", SmartListWhenBetween{day(-1), day(1)}, planned(on(2)), false},
          {"slots: evening", SmartListTimeOfDayCondition{{TaskWhenSlot::morning, TaskWhenSlot::evening}},
           planned(on(5, TaskWhenSlot::evening)), true},
          {"slots: day", SmartListTimeOfDayCondition{{TaskWhenSlot::morning, TaskWhenSlot::evening}}, planned(on(0)),
           false},
          {"slots: someday", SmartListTimeOfDayCondition{{TaskWhenSlot::day}}, planned(kSomeday), false},
      },
      SmartListEvaluationContext(kToday));
}

TEST(SmartListConditionMatchingTest, DeadlineConditions) {
  using enum SmartListDeadlineOperator;
  // overdue means a deadline before today, not on it; none matches a task without a deadline;
  // within and between include their last day, and a task without a deadline fails between.
  expectCases(
      {
          {"overdue", deadline(overdue), planned(std::nullopt, day(-1)), true},
          {"overdue: today", deadline(overdue), planned(std::nullopt, day(0)), false},
          {"today", deadline(today), planned(std::nullopt, day(0)), true},
          {"today: tomorrow", deadline(today), planned(std::nullopt, day(1)), false},
          {"none", deadline(none), planned(on(0)), true},
          {"none: has one", deadline(none), planned(std::nullopt, day(9)), false},
          {"within 0 days", SmartListDeadlineWithinNextDays{0}, planned(std::nullopt, day(0)), true},
          {"within 2 days: after", SmartListDeadlineWithinNextDays{2}, planned(std::nullopt, day(3)), false},
          {"within -1 days", SmartListDeadlineWithinNextDays{-1}, planned(std::nullopt, day(0)), false},
          {"between", SmartListDeadlineBetween{day(-2), day(2)}, planned(std::nullopt, day(2)), true},
          {"between: before", SmartListDeadlineBetween{day(-2), day(2)}, planned(std::nullopt, day(-3)), false},
          {"between: no deadline", SmartListDeadlineBetween{day(-2), day(2)}, planned(on(0)), false},
      },
      SmartListEvaluationContext(kToday));
}

// weekStart numbers weekdays 1 for Monday to 7 for Sunday: 2 June 2024 is a Sunday, starting its
// own week with 7 but in the week from 27 May with 1. With Wednesday 5 June and weekStart 4, the
// week began on the Thursday before, 30 May.
TEST(SmartListConditionMatchingTest, DeadlineThisWeekStartsOnTheUsersFirstWeekday) {
  struct WeekCase {
    CalendarDay today;
    int weekStart;
    CalendarDay first;  // the week runs from here for seven days
  };
  const WeekCase cases[] = {
      {2024y / June / 2, 7, 2024y / June / 2},  // a Sunday, weeks from Sunday
      {2024y / June / 2, 1, 2024y / May / 27},  // the same Sunday, weeks from Monday
      {2024y / June / 5, 1, 2024y / June / 3},  // a Wednesday: the Monday before
      {2024y / June / 5, 3, 2024y / June / 5},  // weeks from Wednesday
      {2024y / June / 5, 4, 2024y / May / 30},
  };
  const auto thisWeek = deadline(SmartListDeadlineOperator::thisWeek);
  for (const WeekCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "week start " << c.weekStart);
    const SmartListEvaluationContext context(c.today, {.weekStart = c.weekStart});
    // Builds a task due offset days after the row's first day of the week.
    const auto dueOn = [&](int offset) {
      return matchesSmartListCondition(planned(std::nullopt, CalendarDay{sys_days{c.first} + days{offset}}), thisWeek,
                                       context);
    };
    // The day before the first and the seventh day after it fall outside, so the week is first
    // through first plus six.
    EXPECT_FALSE(dueOn(-1));
    EXPECT_TRUE(dueOn(0));
    EXPECT_TRUE(dueOn(6));
    EXPECT_FALSE(dueOn(7));
  }
  // A task with a When today but no deadline is not counted as due this week.
  EXPECT_FALSE(matchesSmartListCondition(planned(on(0)), thisWeek, SmartListEvaluationContext(kToday)));
}

TEST(SmartListConditionMatchingTest, TagConditions) {
  using enum SmartListSetOperator;
  const Task tagged{.id = "t", .tagIds = {"a", "b"}};
  const Task untagged{.id = "u"};
  // noneOf with no tags matches both the tagged and the untagged task, while anyOf and allOf with
  // no tags match neither; allOf ignores the order of the listed tags.
  expectCases(
      {
          {"none of nothing: tagged", SmartListTagsCondition{noneOf, {}}, tagged, true},
          {"none of nothing: untagged", SmartListTagsCondition{noneOf, {}}, untagged, true},
          {"any of nothing", SmartListTagsCondition{anyOf, {}}, tagged, false},
          {"all of nothing", SmartListTagsCondition{allOf, {}}, tagged, false},
          {"any of: one carried", SmartListTagsCondition{anyOf, {"x", "b"}}, tagged, true},
          {"any of: none carried", SmartListTagsCondition{anyOf, {"x"}}, tagged, false},
          {"all of: both carried", SmartListTagsCondition{allOf, {"b", "a"}}, tagged, true},
          {"all of: one missing", SmartListTagsCondition{allOf, {"a", "x"}}, tagged, false},
          {"none of: one carried", SmartListTagsCondition{noneOf, {"x", "a"}}, tagged, false},
          {"none of: none carried", SmartListTagsCondition{noneOf, {"x"}}, tagged, true},
          {"no tags: tagged", SmartListNoTagsCondition{}, tagged, false},
          {"no tags: untagged", SmartListNoTagsCondition{}, untagged, true},
      },
      SmartListEvaluationContext(kToday));
}

TEST(SmartListConditionMatchingTest, InheritedTagsCountOnlyWithAnInheritingResolver) {
  // The task's own tag list is empty; tag h reaches it only through project p, whose area home
  // carries it.
  const std::vector<Area> areas = {Area({.id = "home", .title = "Home", .tags = {Tag{.id = "h", .name = "Home"}}})};
  const std::vector<Project> projects = {Project({.id = "p", .title = "Move", .areaId = "home"})};
  const Task inProject{.id = "t", .projectId = "p", .homeType = TaskHomeType::project};
  const SmartListCondition carriesHome = SmartListTagsCondition{SmartListSetOperator::anyOf, {"h"}};

  // With a TaskRelationshipSnapshot as resolver the inherited tag counts, so anyOf h matches and
  // NoTags does not.
  const SmartListEvaluationContext inheriting(
      kToday, {.relationshipResolver = std::make_shared<TaskRelationshipSnapshot>(areas, projects)});
  EXPECT_TRUE(matchesSmartListCondition(inProject, carriesHome, inheriting));
  EXPECT_FALSE(matchesSmartListCondition(inProject, SmartListNoTagsCondition{}, inheriting));

  // With only the area and project lists and no resolver, the task is judged by its own empty tag
  // list, so both results flip.
  const SmartListEvaluationContext direct(kToday, {.areas = areas, .projects = projects});
  EXPECT_FALSE(matchesSmartListCondition(inProject, carriesHome, direct));
  EXPECT_TRUE(matchesSmartListCondition(inProject, SmartListNoTagsCondition{}, direct));
}

// Areas life > work > team, and two areas whose parents name each other.
class SmartListLocationMatchingTest : public ::testing::Test {
 protected:
  // Wraps one location into a condition; exclude turns it into a not-in condition.
  static SmartListCondition in(SmartListLocation location, bool exclude = false) {
    return SmartListLocationCondition{{std::move(location)}, exclude};
  }

  // loop-a and loop-b name each other as parent, so a walk up the parents has no root; the loop
  // rows expect a finite answer.
  std::vector<Area> areas = {
      Area({.id = "life", .title = "Life"}),
      Area({.id = "work", .title = "Work", .parentAreaId = "life"}),
      Area({.id = "team", .title = "Team", .parentAreaId = "work"}),
      Area({.id = "loop-a", .title = "A", .parentAreaId = "loop-b"}),
      Area({.id = "loop-b", .title = "B", .parentAreaId = "loop-a"}),
  };
  std::vector<Project> projects = {Project({.id = "launch", .title = "Launch", .areaId = "team"})};
  // Holds both the plain lists and a resolver built from the same areas and projects.
  SmartListEvaluationContext context{
      kToday,
      {.areas = areas,
       .projects = projects,
       .relationshipResolver = std::make_shared<TaskRelationshipSnapshot>(areas, projects)}};
};

TEST_F(SmartListLocationMatchingTest, EachKindOfLocation) {
  const Task inbox{.id = "i", .homeType = TaskHomeType::inbox};
  const Task homeless{.id = "n", .homeType = TaskHomeType::none};
  const Task inTeam{.id = "a", .areaId = "team", .homeType = TaskHomeType::area};
  const Task inLaunch{.id = "p", .projectId = "launch", .homeType = TaskHomeType::project};
  const Task inLoop{.id = "l", .areaId = "loop-a", .homeType = TaskHomeType::area};
  // With the second field of SmartListLocationArea set, life matches a task in team two levels
  // down and work matches a task in project launch, whose area is team; cleared, only the named
  // area itself counts. From loop-a the walk does not match life but does find loop-b. Excluding
  // inverts the result, so an empty list rejects the inbox task and its excluded form accepts it.
  expectCases(
      {
          {"inbox", in(SmartListLocationInbox{}), inbox, true},
          {"inbox: no home", in(SmartListLocationInbox{}), homeless, false},
          {"no home", in(SmartListLocationNoHome{}), homeless, true},
          {"no home: inbox", in(SmartListLocationNoHome{}), inbox, false},
          {"project", in(SmartListLocationProject{"launch"}), inLaunch, true},
          {"project: other", in(SmartListLocationProject{"other"}), inLaunch, false},
          {"area itself", in(SmartListLocationArea{"team", false}), inTeam, true},
          {"grandparent area", in(SmartListLocationArea{"life", true}), inTeam, true},
          {"grandparent area, children left out", in(SmartListLocationArea{"life", false}), inTeam, false},
          {"area of the task's project", in(SmartListLocationArea{"work", true}), inLaunch, true},
          {"child area is not a parent", in(SmartListLocationArea{"team", true}), Task{.areaId = "work"}, false},
          {"areas in a loop", in(SmartListLocationArea{"life", true}), inLoop, false},
          {"area of a loop", in(SmartListLocationArea{"loop-b", true}), inLoop, true},
          {"no area", in(SmartListLocationArea{"life", true}), inbox, false},
          {"excluded inbox", in(SmartListLocationInbox{}, true), inbox, false},
          {"excluded inbox: no home", in(SmartListLocationInbox{}, true), homeless, true},
          {"no locations", SmartListLocationCondition{{}, false}, inbox, false},
          {"no locations excluded", SmartListLocationCondition{{}, true}, inbox, true},
          {"one of several", SmartListLocationCondition{{SmartListLocationInbox{}, SmartListLocationProject{"launch"}}},
           inLaunch, true},
      },
      context);
}

TEST(SmartListConditionMatchingTest, ExcludeDeferredProjects) {
  const auto project = [](const char* id, OptionalTaskWhen when) {
    return Project({.id = id, .title = id, .when = std::move(when)});
  };
  // Projects keyed by id: one Someday, one planned tomorrow, one planned today and one without
  // When.
  const SmartListEvaluationContext context(
      kToday, {.projects = {project("someday", kSomeday), project("later", on(1)), project("now", on(0)),
                            project("anytime", std::nullopt)}});
  const auto inProject = [](std::optional<std::string> id) { return Task{.id = "t", .projectId = std::move(id)}; };
  const SmartListCondition condition = SmartListExcludeDeferredProjectsCondition{};
  // Tasks in the Someday project or the one planned after today are dropped; a project planned
  // today or without When, an id absent from the context, and no project at all pass.
  expectCases(
      {
          {"someday project", condition, inProject("someday"), false},
          {"project planned tomorrow", condition, inProject("later"), false},
          {"project planned today", condition, inProject("now"), true},
          {"project without when", condition, inProject("anytime"), true},
          {"unknown project", condition, inProject("gone"), true},
          {"no project", condition, inProject(std::nullopt), true},
      },
      context);
}

// The query is trimmed and compared without regard to case, non-ASCII letters included, but
// accents are not folded; an empty or white-space-only query matches neither task.
TEST(SmartListConditionMatchingTest, TitleOrNotesIgnoresCaseAndTheQuerysWhiteSpace) {
  const Task report{.id = "r", .title = "Quarterly report", .notes = "Ask Jörg for the ÄPFEL figures"};
  const Task noNotes{.id = "n", .title = "Äpfel kaufen"};
  const auto search = [](std::string text) {
    return SmartListCondition{SmartListTitleOrNotesCondition{std::move(text)}};
  };
  expectCases(
      {
          {"title", search("  Report \n"), report, true},
          {"notes", search("jörg"), report, true},
          {"non-ASCII case", search("äpfel"), report, true},
          {"no accent folding", search("apfel"), noNotes, false},
          {"not found", search("budget"), report, false},
          {"white space only", search(" \t "), report, false},
          {"empty", search(""), noNotes, false},
      },
      SmartListEvaluationContext(kToday));
}

TEST(SmartListConditionMatchingTest, HasConditions) {
  using enum SmartListHasProperty;
  // Each property gets three rows in the loop: the full task has it, the bare task lacks it, and
  // doesntHave turns the bare row true, 24 rows in all.
  const auto has = [](SmartListHasProperty property) { return SmartListCondition{SmartListHasCondition{property}}; };
  const Task bare{.id = "bare"};
  Task full = bare;
  full.checklistItems = {{.id = "c1", .isCompleted = true}, {.id = "c2"}};
  full.notes = "x";
  full.reminderTime = std::chrono::minutes{9 * 60};
  full.hasRecurrence = true;
  full.attachments = {TaskAttachment{.id = "f", .remoteState = TaskAttachmentRemoteState::available}};
  full.deadline = day(3);
  full.when = on(1);
  // leftovers holds near misses: a completed checklist item still counts as a checklist but
  // neither it nor a deleted item is unfinished, blank notes are no notes, a recurrence rule alone
  // counts as repeating, attachments deleted remotely or with deletedAt set are ignored, and
  // Someday is no When date.
  Task leftovers = bare;
  leftovers.checklistItems = {{.id = "gone", .isDeleted = true}, {.id = "done", .isCompleted = true}};
  leftovers.notes = " \n ";
  leftovers.recurrenceRule = TaskRecurrenceRule{};
  leftovers.attachments = {TaskAttachment{.id = "a", .remoteState = TaskAttachmentRemoteState::deleted},
                           TaskAttachment{.id = "b", .deletedAt = Instant{}}};
  leftovers.when = kSomeday;

  std::vector<Case> cases;
  for (auto property :
       {checklist, unfinishedChecklistItems, notes, reminder, repeats, attachment, deadline, whenDate}) {
    cases.push_back({"full", has(property), full, true});
    cases.push_back({"bare", has(property), bare, false});
    cases.push_back(
        {"bare, doesn't have", SmartListHasCondition{property, SmartListHasOperator::doesntHave}, bare, true});
  }
  cases.push_back({"checklist: only completed items left", has(checklist), leftovers, true});
  cases.push_back({"unfinished: only completed or deleted", has(unfinishedChecklistItems), leftovers, false});
  cases.push_back({"notes: blank", has(notes), leftovers, false});
  cases.push_back({"repeats: a rule", has(repeats), leftovers, true});
  cases.push_back({"attachment: deleted ones", has(attachment), leftovers, false});
  cases.push_back({"when date: someday", has(whenDate), leftovers, false});
  expectCases(cases, SmartListEvaluationContext(kToday));
}

// Task instants are UTC; a condition over days counts the user's local days.
TEST(SmartListConditionMatchingTest, CreatedChangedAndCompletedCountLocalDays) {
  // Runs with kBerlin as the local zone, so the UTC instants below are counted on Berlin calendar
  // days.
  const testing::TimeZoneGuard zone(testing::kBerlin);
  // 22:30 UTC is already the next day in Berlin (UTC+2 in summer).
  const auto lateEvening = [](int offset) { return Instant{sys_days{day(offset - 1)} + 22h + 30min}; };
  const auto noon = [](int offset) { return Instant{sys_days{day(offset)} + 12h}; };
  const auto created = [](Instant at) { return Task{.id = "t", .createdAt = at}; };
  const auto changed = [](Instant at) { return Task{.id = "t", .updatedAt = at}; };
  const auto completed = [](Instant at) { return Task{.id = "t", .completedAt = at}; };
  // Created and completed take the last N local days including day minus N, so 7 reaches 29 May
  // but not 28 May, and a later time fails; last changed needs more than N days, so with 30 a
  // change 31 days back matches and 30 days back does not. The rows with a negative N or no time
  // expect no match.
  expectCases(
      {
          {"created 7 days back", SmartListCreatedCondition{7}, created(lateEvening(-7)), true},
          {"created 8 days back", SmartListCreatedCondition{7}, created(lateEvening(-8)), false},
          {"created today", SmartListCreatedCondition{0}, created(lateEvening(0)), true},
          {"created tomorrow", SmartListCreatedCondition{7}, created(lateEvening(1)), false},
          {"created, negative days", SmartListCreatedCondition{-1}, created(noon(0)), false},
          {"no creation time", SmartListCreatedCondition{7}, Task{.id = "t"}, false},
          {"changed 31 days back", SmartListLastChangedCondition{30}, changed(lateEvening(-31)), true},
          {"changed 30 days back", SmartListLastChangedCondition{30}, changed(lateEvening(-30)), false},
          {"changed yesterday, 0 days", SmartListLastChangedCondition{0}, changed(noon(-1)), true},
          {"changed, negative days", SmartListLastChangedCondition{-1}, changed(noon(-5)), false},
          {"never changed", SmartListLastChangedCondition{30}, Task{.id = "t"}, false},
          {"completed 7 days back", SmartListCompletedCondition{7}, completed(lateEvening(-7)), true},
          {"completed 8 days back", SmartListCompletedCondition{7}, completed(noon(-8)), false},
          {"not completed", SmartListCompletedCondition{7}, Task{.id = "t"}, false},
      },
      SmartListEvaluationContext(kToday));
}

TEST(SmartListConditionMatchingTest, StatusCondition) {
  const SmartListCondition finished = SmartListStatusCondition{{TaskStatus::completed, TaskStatus::canceled}};
  const SmartListEvaluationContext context(kToday);
  // The task matches when its status is one of the listed ones.
  EXPECT_TRUE(matchesSmartListCondition(Task{.status = TaskStatus::canceled}, finished, context));
  EXPECT_FALSE(matchesSmartListCondition(Task{.status = TaskStatus::active}, finished, context));
}

TEST(SmartListConditionMatchingTest, ContextRefusesAWeekStartOutsideTheWeek) {
  // A weekStart outside 1 to 7 is refused when the context is built, as is a today that is not a
  // real date such as 30 February.
  for (int weekStart : {0, 8, -6}) {
    EXPECT_THROW(SmartListEvaluationContext(kToday, {.weekStart = weekStart}), ArgumentError) << weekStart;
  }
  EXPECT_THROW(SmartListEvaluationContext(2024y / February / 30), ArgumentError);
}

}  // namespace
}  // namespace velmo
