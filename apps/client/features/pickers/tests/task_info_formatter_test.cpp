/*
 * Checks the texts of the task info sheet and its copy button: relative ages and deadline
 * distances, When, checklist, attachment and byte-size texts, the plain-text copy of a task, the
 * two-second "Copied" label and locale validation. Every call gets the fixed day kToday rather
 * than reading the clock, so the expectations hold on any date. The clock-change cases run with a
 * TimeZoneGuard on testing::kBerlin in scope, so calendar days are counted in that zone's local
 * time.
 */
#include "velmo/pickers/task_info_formatter.h"

#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
#include "velmo/pickers/picker_date_formats.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

// A Monday, which is why the sibling tests call the same day kMonday.
constexpr CalendarDay kToday = 2026y / March / 9;

// Noon of the day `count` days before kToday; a negative count gives a day after it, so -1 yields
// "tomorrow".
Instant daysBefore(long long count) { return Instant{sys_days{kToday} - days{count} + hours{12}}; }

TEST(TaskInfoFormatter, AgesAndDistancesCountCalendarDays) {
  // Months and years are whole counts: 45 days reads "1 month ago", 90 reads "3 months ago", 400
  // reads "1 year ago" and 730 reads "2 years ago".
  const std::vector<std::pair<long long, std::string>> ages{
      {0, "today"},         {1, "yesterday"},   {-1, "tomorrow"},     {5, "5 days ago"},   {-5, "in 5 days"},
      {45, "1 month ago"},  {90, "3 months ago"}, {400, "1 year ago"}, {730, "2 years ago"}, {-400, "in 1 year"}};
  // Streaming the count names the failing row of the table.
  for (const auto& [count, text] : ages) EXPECT_EQ(formatTaskInfoRelativeAge(daysBefore(count), kToday), text) << count;

  // The date comes first, then the distance: a past day is "Overdue by", the same day is "Due
  // today" and a later day is "in N days".
  const std::vector<std::pair<CalendarDay, std::string>> deadlines{
      {2026y / March / 8, "Mar 8, 2026 (Overdue by 1 day)"},
      {kToday, "Mar 9, 2026 (Due today)"},
      {2026y / March / 11, "Mar 11, 2026 (in 2 days)"}};
  for (const auto& [deadline, text] : deadlines) EXPECT_EQ(formatTaskInfoDeadline(deadline, kToday, "en_US"), text);
  // Without a deadline there is no text at all, not an empty one.
  EXPECT_FALSE(formatTaskInfoDeadline(std::nullopt, kToday, "en_US"));

  // The night the clocks go forward is 23 hours long and still one day.
  const testing::TimeZoneGuard berlin(testing::kBerlin);
  // 30 March minus 29 March gives 1 even though the night between them is 23 hours, so the
  // distance comes from day numbers and not from hours divided by 24.
  EXPECT_EQ(formatTaskInfoDeadline(2026y / March / 30, 2026y / March / 29, "en_US"), "Mar 30, 2026 (in 1 day)");
  // 21:30 UTC is 23:30 in Berlin that evening: still the day before.
  EXPECT_EQ(formatTaskInfoRelativeAge(Instant{sys_days{2026y / March / 29} + hours{21} + minutes{30}},
                                      2026y / March / 30),
            "yesterday");
  // 22:30 UTC is 00:30 on 30 March in Berlin, which is already the day passed as today.
  EXPECT_EQ(formatTaskInfoRelativeAge(Instant{sys_days{2026y / March / 29} + hours{22} + minutes{30}},
                                      2026y / March / 30),
            "today");
}

TEST(TaskInfoFormatter, WhenChecklistAttachmentsAndSizes) {
  // A date on today with a slot is named "Today (Slot)", and a set reminder is joined on after a
  // bullet.
  EXPECT_EQ(formatTaskInfoWhen(TaskWhenValue{TaskWhenDate{kToday, TaskWhenSlot::evening}}, kToday, true, "en_US"),
            "Today (Evening) \u2022 Reminder set");
  EXPECT_EQ(formatTaskInfoWhen(std::nullopt, kToday, false, "en_US"), "Anytime");
  // A date with the day slot shows just the medium date, with no slot part.
  EXPECT_EQ(formatTaskInfoWhen(TaskWhenValue{TaskWhenDate{2026y / April / 2, TaskWhenSlot::day}}, kToday, false,
                               "en_US"),
            "Apr 2, 2026");

  // The item whose last flag is set counts in neither total: of the four, three count and one of
  // those is done, which gives "1 of 3 completed (33%)".
  EXPECT_EQ(formatTaskInfoChecklist({{"1", "a", true, false}, {"2", "b", false, false}, {"3", "c", false, false},
                                     {"4", "d", true, true}}),
            "1 of 3 completed (33%)");
  // A list holding only such items yields no text.
  EXPECT_FALSE(formatTaskInfoChecklist({{"4", "d", true, true}}));

  TaskAttachment live;
  live.byteSize = 1024;
  TaskAttachment deleted = live;
  deleted.remoteState = TaskAttachmentRemoteState::deleted;
  TaskAttachment removed = live;
  removed.deletedAt = Instant{};
  // The two excluded copies are `deleted`, through remoteState, and `removed`, through a set
  // deletedAt. The two live files of 1024 bytes each add up to 2 KB.
  EXPECT_EQ(formatTaskInfoAttachments({live, live, deleted, removed}), "2 files (2 KB)");
  EXPECT_FALSE(formatTaskInfoAttachments({deleted}));

  const std::vector<std::pair<std::int64_t, std::string>> sizes{
      {1023, "1023 B"}, {1536, "1.5 KB"}, {1048576, "1 MB"}, {1049000, "1.0 MB"}, {1073741824, "1 GB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(formatByteSize(bytes), text);
}

TEST(TaskInfoFormatter, CopyTextListsWhatIsStated) {
  Task task;
  task.title = "Pay rent";
  task.projectId = "p";
  task.tags = {"Home", "Money"};
  task.deadline = 2026y / March / 10;
  task.notes = "  Ask about the lease.\n\n ";
  // The lineage is joined with "›". Deadline and Tags lines appear only because they are set here.
  // Notes follow a blank line with the surrounding whitespace trimmed, and 10 March from kToday
  // reads "in 1 day".
  EXPECT_EQ(buildTaskDetailsCopyText(task, {"Life", "Flat"}, "en_US", kToday, std::nullopt),
            "Pay rent\n"
            "\u2022 Location: Life \u203A Flat\n"
            "\u2022 When: Anytime\n"
            "\u2022 Deadline: Mar 10, 2026 (in 1 day)\n"
            "\u2022 Tags: Home, Money\n"
            "\n"
            "Notes:\n"
            "Ask about the lease.");

  Task bare;
  bare.title = "Call";
  bare.notes = "   ";
  // Whitespace-only notes drop the whole Notes section, and a task with no project and no lineage
  // is placed in the Inbox.
  EXPECT_EQ(buildTaskDetailsCopyText(bare, {}, "en_US", kToday, std::nullopt),
            "Call\n\u2022 Location: Inbox\n\u2022 When: Anytime");
  EXPECT_EQ(formatTaskInfoLocation(bare, {}), "Inbox");
  bare.areaId = "a";
  // Once an area id is set but no lineage titles are given, the location falls back to the word
  // "Area".
  EXPECT_EQ(formatTaskInfoLocation(bare, {}), "Area");
}

TEST(TaskInfoFormatter, CopiedConfirmationTurnsBackAfterTwoSeconds) {
  ManualScheduler scheduler;
  CopiedConfirmation confirmation(scheduler);
  EXPECT_EQ(confirmation.buttonLabel(), "Copy Task Details");
  confirmation.copied();
  EXPECT_EQ(confirmation.buttonLabel(), "Copied Details");
  // The second copy lands at 1500 ms, so at 3000 ms only 1500 ms have passed since it. The label
  // turns back 500 ms later, two seconds after the latest copy.
  scheduler.advanceBy(milliseconds{1500});
  confirmation.copied();
  scheduler.advanceBy(milliseconds{1500});
  EXPECT_TRUE(confirmation.showing()) << "a second copy restarts the two seconds";
  scheduler.advanceBy(milliseconds{500});
  EXPECT_EQ(confirmation.buttonLabel(), "Copy Task Details");
}

TEST(TaskInfoFormatter, LocalesAreCheckedAgainstIcu) {
  // The hyphenated form is normalized to the underscore form. An unknown locale and the empty text
  // both give no locale.
  EXPECT_EQ(validDateLocale("en-US"), "en_US");
  EXPECT_EQ(validDateLocale("de_DE"), "de_DE");
  EXPECT_FALSE(validDateLocale("zz_QQ"));
  EXPECT_FALSE(validDateLocale(""));
}

}  // namespace
}  // namespace velmo
