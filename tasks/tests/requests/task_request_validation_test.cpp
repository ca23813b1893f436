/*
 * Pins the order in which each request validator reports its first broken rule, and the exact
 * message it gives. Tasks are created, edited, given recurrence rules, checklists and attachments,
 * and updated in batches. Cases are tables of Case entries, each built by copying a known-valid
 * request and applying one or two changes through changed. Where two rules are broken at once, the
 * expected message shows which rule is checked first. outcome reduces every result to the empty
 * string or the failure message, so one EXPECT_EQ covers both passes and failures.
 */
#include "velmo/tasks/requests/task_request_validation.h"

#include <gtest/gtest.h>

#include "domain/recurrence_rule_builders.h"

namespace velmo {
namespace {

using namespace std::chrono;
using namespace velmo::testing;

// Equals what outcome returns for a passing check.
constexpr std::string_view kPasses = "";
// A year, month and day that do not exist on the calendar, so every check that needs a real day
// rejects it.
constexpr CalendarDay kNoSuchDay = 2024y / 2 / 30;

// "" when the check passes, else its message.
std::string outcome(const TaskValidation& validation) { return validation ? "" : validation.error().message; }

// The smallest create request that passes: a title and an inbox placement, with no id.
TaskRepositoryCreateRequest validCreate() { return {.title = "Pay rent", .placement = TaskCreateInboxPlacement{}}; }

TaskDetailUpdateRequest validEdit() { return {.taskId = "t1", .title = "Pay rent"}; }

// Each n gives a distinct id, filename and checksum, and a size within the limit, so the
// attachments built from it pass together.
TaskAttachment attachment(int n) {
  TaskAttachment a;
  a.id = "a" + std::to_string(n);
  a.filename = "scan" + std::to_string(n) + ".pdf";
  a.byteSize = 1000;
  a.sha256 = "sha" + std::to_string(n);
  return a;
}

TaskAttachmentSyncRequest attachments(int count) {
  TaskAttachmentSyncRequest request;
  for (int n = 0; n < count; ++n) request.attachments.push_back(attachment(n));
  return request;
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

// A copy of the value with one change made.
template <class T, class Change>
T changed(T value, Change change) {
  // The lambda edits the by-value copy in place, so the original is never changed.
  change(value);
  return value;
}

template <class Request>
struct Case {
  const char* name;
  Request request;
  std::string_view expected;
};

// Paired cases show the order: id before title, the when date before the reminder time, and the
// reminder time before the deadline.
TEST(TaskCreateRequestValidationTest, ReportsTheFirstBrokenRuleInOrder) {
  const auto with = [](auto change) { return changed(validCreate(), change); };
  using R = TaskRepositoryCreateRequest&;
  const Case<TaskRepositoryCreateRequest> cases[] = {
      {"valid", validCreate(), kPasses},
      {"blank id and title", with([](R r) { r.id = " ", r.title = "   "; }), "Task id cannot be empty."},
      {"blank title", with([](R r) { r.title = " \t\u00a0"; }), "Task title is required."},
      {"padded title", with([](R r) { r.title = "  Pay rent  "; }), kPasses},
      {"blank notes", with([](R r) { r.notes = "\n"; }), "Task notes must be non-empty when set."},
      {"no such when day", with([](R r) { r.when = TaskWhenDate{kNoSuchDay}, r.reminderTime = -1min; }),
       "Deadline and When dates must be date-only values."},
      {"reminder at 24:00", with([](R r) { r.reminderTime = 24h, r.deadline = kNoSuchDay; }),
       "Reminder time is invalid."},
      {"no such deadline day", with([](R r) { r.deadline = kNoSuchDay; }),
       "Deadline and When dates must be date-only values."},
      {"deadline past 9999", with([](R r) { r.deadline = 10000y / 1 / 1; }),
       "Deadline and When dates must be date-only values."},
      // The list's default when comes later, in the create mapper.
      {"reminder on someday", with([](R r) { r.when = TaskWhenSomeday{}, r.reminderTime = 23h + 59min; }), kPasses},
      {"bad rule", with([](R r) { r.recurrence = fixedRule(TaskRecurrenceFrequency::daily, 2024y / 1 / 1, 0); }),
       "Repeat interval must be positive."},
      {"eleven attachments", with([](R r) { r.attachments = attachments(11); }),
       "A Task can have up to 10 attachments."},
      {"blank checklist line", with([](R r) {
         // Ten attachments is the limit and passes, so only the blank checklist title fails here.
         r.checklistItems = {{"Milk", false}, {" ", true}}, r.attachments = attachments(10);
       }),
       "Checklist item titles must be non-empty."},
  };
  // Each case name is streamed into the failure so a broken row can be identified.
  for (const auto& c : cases) EXPECT_EQ(outcome(assertTaskCreateRequest(c.request)), c.expected) << c.name;
}

// Requests without ids are not counted as repeats of one another.
TEST(TaskCreateRequestValidationTest, ABatchChecksEachRequestThenRefusesRepeatedIds) {
  auto first = validCreate();
  first.id = "t1";
  auto untitled = validCreate();
  untitled.title = "";
  EXPECT_EQ(outcome(assertTaskCreateRequests({first, validCreate(), validCreate()})), kPasses);
  EXPECT_EQ(outcome(assertTaskCreateRequests({first, first})), "Task ids must be unique.");
  // The second request's missing title is reported, not the id repeated in the third.
  EXPECT_EQ(outcome(assertTaskCreateRequests({first, untitled, first})), "Task title is required.");
}

// Unlike create, an edit needs a task id. Reminder checks look only at the when carried by the
// request, never at the stored one.
TEST(TaskDetailUpdateValidationTest, ReportsTheFirstBrokenRuleInOrder) {
  const auto with = [](auto change) { return changed(validEdit(), change); };
  using R = TaskDetailUpdateRequest&;
  // A reminder at 09:00, which is within the day.
  const TaskFieldSet<TaskReminderTimeOfDay> nineOClock{9h};
  const Case<TaskDetailUpdateRequest> cases[] = {
      {"valid", validEdit(), kPasses},
      {"blank id and title", with([](R r) { r.taskId = "", r.title = ""; }), "Task id is required."},
      {"blank title", with([](R r) { r.title = "  "; }), "Task title is required."},
      {"blank notes set", with([](R r) { r.notes = TaskFieldSet<std::string>{" "}; }),
       "Task notes must be non-empty when set."},
      {"notes cleared", with([](R r) { r.notes = TaskFieldClear{}; }), kPasses},
      {"no such when day", with([](R r) { r.when = TaskFieldSet<TaskWhenValue>{TaskWhenDate{kNoSuchDay}}; }),
       "Deadline and When dates must be date-only values."},
      // The stored when is not looked at.
      {"reminder, when unchanged", with([&](R r) { r.reminderTime = nineOClock; }), kPasses},
      {"reminder, when dated", with([&](R r) {
         r.reminderTime = nineOClock, r.when = TaskFieldSet<TaskWhenValue>{TaskWhenDate{2024y / 5 / 1}};
       }),
       kPasses},
      {"reminder, when cleared", with([&](R r) { r.reminderTime = nineOClock, r.when = TaskFieldClear{}; }),
       "A Reminder needs a dated When."},
      {"reminder, someday",
       with([&](R r) { r.reminderTime = nineOClock, r.when = TaskFieldSet<TaskWhenValue>{TaskWhenSomeday{}}; }),
       "A Reminder needs a dated When."},
      {"reminder out of the day, when cleared",
       with([](R r) { r.reminderTime = TaskFieldSet<TaskReminderTimeOfDay>{1440min}, r.when = TaskFieldClear{}; }),
       "Reminder time is invalid."},
      {"reminder cleared, when cleared",
       with([](R r) { r.reminderTime = TaskFieldClear{}, r.when = TaskFieldClear{}; }), kPasses},
      {"no such deadline day", with([](R r) { r.deadline = TaskFieldSet<CalendarDay>{kNoSuchDay}; }),
       "Deadline and When dates must be date-only values."},
      {"bad rule", with([](R r) { r.recurrence = TaskFieldSet<TaskRecurrenceRule>{weeklyOn({8}, 2024y / 1 / 1)}; }),
       "Repeat weekdays are invalid."},
      {"checklist", with([](R r) {
         // Two items given the same id, c1, with different titles.
         r.checklist = TaskChecklistSyncRequest{{{"c1", "A", false}, {"c1", "B", false}}};
       }),
       "Checklist item ids must be unique."},
      {"attachments", with([](R r) { r.attachments = attachments(11); }), "A Task can have up to 10 attachments."},
      {"tags and move are not checked", with([](R r) { r.tagIds = {{""}}, r.destination = TaskMovementArea{""}; }),
       kPasses},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(assertTaskDetailUpdateRequest(c.request)), c.expected) << c.name;
}

// Shape rules are reported before day and target rules, and both come before the check that the
// rule can advance.
TEST(RecurrenceValidationTest, ChecksTheShapeThenTheDaysThenThatTheRuleAdvances) {
  using enum TaskRecurrenceFrequency;
  const CalendarDay start = 2024y / 1 / 1;

  using R = TaskRecurrenceRule&;
  const Case<TaskRecurrenceRule> cases[] = {
      {"daily", fixedRule(daily, start), kPasses},
      {"interval 0 and day 8", weeklyOn({8}, start, 0), "Repeat interval must be positive."},
      {"count 0", changed(fixedRule(daily, start), [](R r) { r.endAfterCount = 0; }),
       "Repeat occurrence count must be positive."},
      {"offset -1", changed(fixedRule(daily, start), [](R r) { r.deadlineOffsetDays = -1; }),
       "Repeat deadline offset cannot be negative."},
      {"offset 0", changed(fixedRule(daily, start), [](R r) { r.deadlineOffsetDays = 0; }), kPasses},
      {"reminder 24:00", changed(fixedRule(daily, start), [](R r) { r.reminderTime = 24h; }),
       "Repeat reminder time is invalid."},
      {"weekly on day 0", weeklyOn({1, 0}, start), "Repeat weekdays are invalid."},
      {"daily carrying days 0 and 8", changed(fixedRule(daily, start), [](R r) { r.daysOfWeek.assign({0, 8}); }),
       kPasses},
      {"daily carrying ordinal 0", changed(fixedRule(daily, start), [](R r) { r.monthlyPatterns = {{.ordinal = 0}}; }),
       "Repeat monthly targets are invalid."},
      {"monthly weekday 8", monthlyOn({{.ordinal = -1, .weekday = 8}}, start), "Repeat monthly targets are invalid."},
      {"monthly last Friday", monthlyOn({{.ordinal = -1, .weekday = 5}}, start), kPasses},
      {"yearly month 13", yearlyOn({{.ordinal = 1, .month = 13}}, start), "Repeat yearly targets are invalid."},
      {"yearly ordinal 32", yearlyOn({{.ordinal = 32, .month = 1}}, start), "Repeat yearly targets are invalid."},
      {"no such start day", fixedRule(daily, kNoSuchDay), "Deadline and When dates must be date-only values."},
      {"no such end day", changed(fixedRule(daily, start), [](R r) { r.endOn = kNoSuchDay; }),
       "Deadline and When dates must be date-only values."},
      {"ends before it starts", changed(fixedRule(daily, start), [](R r) { r.endOn = 2023y / 12 / 31; }),
       "Repeat end date must be on or after its start date."},
      {"ends the day it starts", changed(fixedRule(daily, start), [&](R r) { r.endOn = start; }), kPasses},
      {"Monday every 528 weeks", weeklyOn({1}, start, 528), kPasses},
      {"Monday every 529 weeks", weeklyOn({1}, start, 529), "Repeat rule never reaches a next date."},
      {"every 31 April", yearlyOn({{.ordinal = 31, .month = 4}}, start), "Repeat rule never reaches a next date."},
      {"every 30 February", yearlyOn({{.ordinal = 30, .month = 2}}, start), "Repeat rule never reaches a next date."},
      {"30 February, ends before it starts",
       changed(yearlyOn({{.ordinal = 30, .month = 2}}, start), [](R r) { r.endOn = 2023y / 1 / 1; }),
       "Repeat end date must be on or after its start date."},
      {"inactive rule that never advances", changed(weeklyOn({1}, start, 600), [](R r) { r.isActive = false; }),
       "Repeat rule never reaches a next date."},
      {"after completion every 529 weeks", afterCompletion(weeklyOn({1}, start, 529)), kPasses},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(assertValidRecurrence(c.request)), c.expected) << c.name;
  // No rule at all passes.
  EXPECT_EQ(outcome(assertValidRecurrence(std::nullopt)), kPasses);
}

TEST(ChecklistValidationTest, TitlesMustBeSetAndGivenIdsUnique) {
  const auto check = [](std::vector<TaskChecklistUpsertItem> items) {
    return outcome(assertValidChecklistSync(TaskChecklistSyncRequest{std::move(items)}));
  };
  // Items without ids may share titles.
  EXPECT_EQ(check({{std::nullopt, "Milk", false}, {std::nullopt, "Milk", true}}), kPasses);
  EXPECT_EQ(check({{"c1", "Milk", false}, {"c1", "Eggs", false}}), "Checklist item ids must be unique.");
  // A blank title is reported even though the ids also repeat, so titles are checked first.
  EXPECT_EQ(check({{"c1", "Milk", false}, {"c1", " ", false}}), "Checklist item titles must be non-empty.");
  // No checklist sync at all passes.
  EXPECT_EQ(outcome(assertValidChecklistSync(std::nullopt)), kPasses);
}

TEST(AttachmentValidationTest, ChecksCountThenEachAttachmentThenTheLocalFiles) {
  // Three valid attachments, a0 to a2, are the base for each change.
  const auto with = [](auto change) { return changed(attachments(3), change); };
  using R = TaskAttachmentSyncRequest&;
  const Case<TaskAttachmentSyncRequest> cases[] = {
      {"ten", attachments(10), kPasses},
      // Every one of them is broken too, yet the count is reported.
      {"eleven", with([](R r) { r.attachments.assign(11, TaskAttachment{}); }),
       "A Task can have up to 10 attachments."},
      {"upper-case extension", with([](R r) { r.attachments[1].filename = "report.PDF"; }), kPasses},
      {"zip", with([](R r) { r.attachments[1].filename = "archive.zip"; }), "Attachment filenames are invalid."},
      {"no dot", with([](R r) { r.attachments[1].filename = "pdf"; }), kPasses},
      {"blank name", with([](R r) { r.attachments[1].filename = "  "; }), "Attachment filenames are invalid."},
      {"255 characters", with([](R r) { r.attachments[1].filename = repeated("x", 251) + ".pdf"; }), kPasses},
      {"256 characters", with([](R r) { r.attachments[1].filename = repeated("x", 252) + ".pdf"; }),
       "Attachment filenames are invalid."},
      {"255 accented characters", with([](R r) { r.attachments[1].filename = repeated("e\u0301", 251) + ".pdf"; }),
       kPasses},
      {"exactly 25 MB", with([](R r) { r.attachments[1].byteSize = 26'214'400; }), kPasses},
      {"one byte over", with([](R r) { r.attachments[1].byteSize = 26'214'401; }),
       "Attachment size exceeds the 25 MB limit."},
      {"empty file", with([](R r) { r.attachments[1].byteSize = 0; }), "Attachment size exceeds the 25 MB limit."},
      {"blank id", with([](R r) { r.attachments[1].id = ""; }), "Attachment ids must be unique."},
      {"repeated id before bad name",
       with([](R r) { r.attachments[2].id = "a0", r.attachments[2].filename = "x.exe"; }),
       "Attachment ids must be unique."},
      {"blank checksum", with([](R r) { r.attachments[1].sha256 = " "; }),
       "Duplicate attachment content is not allowed."},
      {"repeated checksum", with([](R r) { r.attachments[2].sha256 = "sha0"; }),
       "Duplicate attachment content is not allowed."},
      {"files of new attachments", with([](R r) {
         // Local files may name attachments of the request.
         r.localFiles = {{.attachmentId = "a0"}, {.attachmentId = "a2"}};
       }),
       kPasses},
      {"file of no attachment", with([](R r) { r.localFiles = {{.attachmentId = "a9"}}; }),
       "Attachment file state is invalid."},
      {"two files of one attachment", with([](R r) {
         r.localFiles = {{.attachmentId = "a1"}, {.attachmentId = "a1"}};
       }),
       "Attachment file state is invalid."},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(assertValidAttachmentSync(c.request)), c.expected) << c.name;
}

// The task-id list is checked first: it must not be empty, and no id may be blank.
TEST(BatchRequestValidationTest, TaskIdsFirstThenTheRequestsOwnRule) {
  EXPECT_EQ(outcome(assertNonEmptyTaskIds({})), "At least one Task id is required.");
  EXPECT_EQ(outcome(assertNonEmptyTaskIds({"t1", " "})), "Task id is required.");

  EXPECT_EQ(outcome(assertTaskDeadlineUpdateRequest({{}, TaskFieldUnchanged{}})), "At least one Task id is required.");
  // A deadline update has to set or clear a value; leaving it unchanged fails.
  EXPECT_EQ(outcome(assertTaskDeadlineUpdateRequest({{"t1"}, TaskFieldUnchanged{}})),
            "Deadline updates must set or clear a value.");
  EXPECT_EQ(outcome(assertTaskDeadlineUpdateRequest({{"t1"}, TaskFieldSet<CalendarDay>{kNoSuchDay}})),
            "Deadline and When dates must be date-only values.");
  EXPECT_EQ(outcome(assertTaskDeadlineUpdateRequest({{"t1"}, TaskFieldClear{}})), kPasses);

  EXPECT_EQ(outcome(assertTaskWhenUpdateRequest({{"t1"}, TaskWhenDate{kNoSuchDay}})),
            "Deadline and When dates must be date-only values.");
  // A when update with no value passes for several tasks.
  EXPECT_EQ(outcome(assertTaskWhenUpdateRequest({{"t1", "t2"}, std::nullopt})), kPasses);

  // A blank task id is reported ahead of the blank tag name.
  EXPECT_EQ(outcome(assertTaskTagsUpdateRequest({{""}, {""}})), "Task id is required.");
  // A tag name made only of a tab counts as blank, while an empty tag list passes.
  EXPECT_EQ(outcome(assertTaskTagsUpdateRequest({{"t1"}, {"g1", "\t"}})), "Tag name cannot be blank.");
  EXPECT_EQ(outcome(assertTaskTagsUpdateRequest({{"t1"}, {}})), kPasses);
}

}  // namespace
}  // namespace velmo
