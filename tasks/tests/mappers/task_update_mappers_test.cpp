/*
 * Tests the small mappers that turn task edits into column values and change records.
 * TaskFieldPatch expresses unchanged, set or clear for one field; the detail and deadline mappers
 * apply such patches, and each companion's toColumns lists only the columns it changes, followed
 * by updated_at. The last test checks that taskAttachmentSyncRequestOf keeps every attachment but
 * only the locally picked files.
 */
#include <gtest/gtest.h>

#include "velmo/base/errors.h"
#include "velmo/tasks/mappers/task_deadline_mapper.h"
#include "velmo/tasks/mappers/task_detail_mapper.h"
#include "velmo/tasks/mappers/task_when_mapper.h"

namespace velmo {
namespace {

using namespace std::chrono;

constexpr const char* kUpdatedAt = "2024-05-10T08:00:00.000Z";

// Column names and values of a change record, NULL as "NULL".
std::vector<std::pair<std::string, std::string>> written(const ColumnMap& columns) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [name, value] : columns) {
    pairs.emplace_back(std::string(name), value.isNull() ? "NULL" : *value.text());
  }
  return pairs;
}

using Written = std::vector<std::pair<std::string, std::string>>;

TEST(TaskFieldPatchTest, IsBuiltFromAnOptionalAndTypedByItsValue) {
  // An empty optional becomes a clear, and a value becomes a set of that value.
  EXPECT_EQ(taskFieldPatchOf<std::string>(std::nullopt), TaskFieldPatch<std::string>{TaskFieldClear{}});
  EXPECT_EQ(taskFieldPatchOf<std::string>("x"), TaskFieldPatch<std::string>{TaskFieldSet<std::string>{"x"}});
  EXPECT_NE(taskFieldPatchOf<std::string>("x"), TaskFieldPatch<std::string>{TaskFieldSet<std::string>{"y"}});
  // A default-constructed patch is not a clear; only an explicit TaskFieldClear empties a field.
  EXPECT_NE(TaskFieldPatch<std::string>{}, TaskFieldPatch<std::string>{TaskFieldClear{}});
  // Clearing notes and clearing a deadline are different patches: they cannot be compared at all.
  static_assert(!std::equality_comparable_with<TaskFieldPatch<std::string>, TaskFieldPatch<CalendarDay>>);
}

TEST(TaskDetailMapperTest, TrimsTheTitleAndAppliesTheNotesPatch) {
  const std::optional<std::string> stored = "stored notes";
  // The title is padded with a no-break space and a tab and both are trimmed; notes left untouched
  // in the edit keep the stored notes.
  TaskDetailUpdateRequest edit{.taskId = "t1", .title = " \u00a0New title\t"};
  EXPECT_EQ(mapTaskDetailUpdate(stored, edit), (TaskDetailColumns{"New title", "stored notes"}));
  // Notes that are set are kept verbatim, padding included.
  edit.notes = TaskFieldSet<std::string>{"  padded  "};
  EXPECT_EQ(mapTaskDetailUpdate(stored, edit).notes, "  padded  ");
  edit.notes = TaskFieldClear{};
  EXPECT_EQ(mapTaskDetailUpdate(stored, edit).notes, std::nullopt);
}

TEST(TaskDeadlineMapperTest, SetsOrClearsAndRefusesAnUnchangedPatch) {
  // A set CalendarDay is written as year-month-day text.
  EXPECT_EQ(mapTaskDeadlinePatch(TaskFieldSet<CalendarDay>{2024y / 3 / 5}).deadlineOn, "2024-03-05");
  EXPECT_EQ(mapTaskDeadlinePatch(TaskFieldClear{}).deadlineOn, std::nullopt);
  // A patch that changes nothing is refused with StateError and this exact message.
  try {
    mapTaskDeadlinePatch(TaskFieldUnchanged{});
    FAIL() << "an unchanged deadline was mapped";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Deadline updates must set or clear a value.");
  }
}

TEST(TaskUpdateCompanionsTest, WriteOnlyTheirColumnsAndTheChangeTime) {
  // Each companion writes only its own columns and updated_at; null notes are written as NULL so
  // the stored notes are cleared.
  EXPECT_EQ(written(toColumns(taskDetailCompanion({"Title", std::nullopt}, kUpdatedAt))),
            (Written{{"title", "Title"}, {"notes", "NULL"}, {"updated_at", kUpdatedAt}}));
  EXPECT_EQ(written(toColumns(taskDeadlineCompanion({"2024-03-05"}, kUpdatedAt))),
            (Written{{"deadline_on", "2024-03-05"}, {"updated_at", kUpdatedAt}}));
  // The project deadline companion takes an optional day directly rather than a patch; none writes
  // NULL.
  EXPECT_EQ(written(toColumns(projectDeadlineCompanion(std::nullopt, kUpdatedAt))),
            (Written{{"deadline_on", "NULL"}, {"updated_at", kUpdatedAt}}));
  EXPECT_EQ(written(toColumns(projectDeadlineCompanion(2024y / 3 / 5, kUpdatedAt))),
            (Written{{"deadline_on", "2024-03-05"}, {"updated_at", kUpdatedAt}}));
  // Someday writes a NULL date with the "day" slot.
  const auto someday = mapTaskWhenStorageValue(TaskWhenSomeday{});
  EXPECT_EQ(written(toColumns(projectWhenCompanion(someday, kUpdatedAt))),
            (Written{{"when_kind", "someday"}, {"when_on", "NULL"}, {"when_slot", "day"}, {"updated_at", kUpdatedAt}}));
}

TEST(TaskAttachmentSyncRequestTest, TakesEveryAttachmentAndEveryPickedFileInOrder) {
  // Builds a draft whose local file is present only when picked.
  const auto draft = [](std::string id, bool picked) {
    TaskAttachmentDraft d;
    d.attachment.id = id;
    if (picked) d.localFile = TaskAttachmentLocalFile{.attachmentId = id};
    return d;
  };
  // All three attachments are kept, but only "a" and "c" contribute local files, in draft order.
  const auto request = taskAttachmentSyncRequestOf({draft("a", true), draft("b", false), draft("c", true)});
  ASSERT_EQ(request.attachments.size(), 3u);
  EXPECT_EQ(request.attachments[1].id, "b");
  ASSERT_EQ(request.localFiles.size(), 2u);
  EXPECT_EQ(request.localFiles[0].attachmentId, "a");
  EXPECT_EQ(request.localFiles[1].attachmentId, "c");
}

}  // namespace
}  // namespace velmo
