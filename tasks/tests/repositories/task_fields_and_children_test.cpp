/*
 * Tests the repository's per-task sync methods for checklist lines, tags and attachments, plus
 * receiptAround, which snapshots a task's undoable fields around a body. The write helper runs the
 * syncs inside runWrite and one database transaction. As a result, a failure raised by any sync
 * rolls back everything in that write and returns as a TaskFailure. Checklist lines get keys from
 * a prefix and their position, and tag names are matched case-insensitively and revived rather
 * than duplicated. Attachments are checked for ownership by another task and for duplicate
 * content.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/ids/app_ids.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;

class TaskFieldsAndChildrenTest : public RepositoryFixture {
 protected:
  TaskFieldsAndChildrenTest() { addTask(taskRow("t1", "Pay rent")); }

  std::vector<TaskChecklistItem> liveItems() {
    // Highest key first, which is the order the sync request listed the lines.
    return db.taskChecklistItems().select("WHERE deleted_at IS NULL ORDER BY sort_key DESC");
  }

  // Runs a sync inside one write, as the repository's own writes do.
  template <class Sync>
  Result<void, TaskFailure> write(Sync&& sync) {
    // The transaction makes every sync in the lambda one unit, and runWrite maps a thrown failure
    // to the error side of the result.
    return repository.runWrite([&] { db.transaction([&] { sync(); }); });
  }
};

TEST_F(TaskFieldsAndChildrenTest, ReceiptHoldsExactlyWhatTheBodyChanged) {
  addTag("a", "A");
  addTag("b", "B");
  linkTag("t1", "b");
  // The repeated id yields a single change, and a change only to updated_at leaves the receipt
  // empty.
  const auto unchanged = repository.receiptAround({"t1", "t1"}, [&] {
    db.execute("UPDATE tasks SET updated_at = 'later'");  // not an undoable column
  });
  EXPECT_TRUE(unchanged.isEmpty());

  const auto receipt = repository.receiptAround({"t1", "t1"}, [&] {
    db.execute("UPDATE tasks SET title = 'Pay the rent'");
    linkTag("t1", "a");
  });
  ASSERT_EQ(receipt.changes.size(), 1u);
  // Differences come in field order, title before tags, and the after-tags list is sorted: a then
  // b.
  EXPECT_EQ(receipt.changes[0].before.differencesTo(receipt.changes[0].after),
            (std::vector<TaskUndoField>{TaskUndoField::title, TaskUndoField::tags}));
  EXPECT_EQ(receipt.changes[0].after.tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(receipt.checklistChanges.empty());
}

TEST_F(TaskFieldsAndChildrenTest, ChecklistLinesGetPositionKeysAndKeepTheirFirstTick) {
  // Null ids mark new lines; only Eggs is checked.
  TaskChecklistSyncRequest request{{{std::nullopt, "Milk", false}, {std::nullopt, "Eggs", true}, {std::nullopt, "Tea", false}}};
  ASSERT_TRUE(write([&] { repository.syncTaskChecklistItems(clock.now(), nowText(), request, "t1", "1"); }));
  auto items = liveItems();
  ASSERT_EQ(items.size(), 3u);
  // Keys are the given prefix "1", then "-checklist-", then a six-digit position counted from the
  // bottom: the first of three lines gets 000003, the last 000001.
  EXPECT_EQ(items[0].sortKey, "1-checklist-000003");
  EXPECT_EQ(items[2].sortKey, "1-checklist-000001");
  const auto firstTick = items[1].completedAt;
  ASSERT_TRUE(firstTick.has_value());

  // Tea to the top, Milk removed, Eggs still done: the receipt sees all of it.
  clock.advance(std::chrono::hours{1});
  // Tea first and Eggs second, with their existing ids; Milk is left out, so it is removed. With
  // two lines Tea's key becomes 000002.
  const TaskChecklistSyncRequest reordered{{{items[2].id, "Tea", false}, {items[1].id, "Eggs", true}}};
  TaskFieldsReceipt receipt;
  ASSERT_TRUE(write([&] {
    receipt = repository.receiptAround(
        {"t1"}, [&] { repository.syncTaskChecklistItems(clock.now(), nowText(), reordered, "t1", "1"); },
        /*checklist=*/true);
  }));
  items = liveItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].title, "Tea");
  EXPECT_EQ(items[0].sortKey, "1-checklist-000002");
  // The clock moved an hour, but Eggs was already checked, so it keeps the completion time of its
  // first tick.
  EXPECT_EQ(items[1].completedAt, firstTick);
  EXPECT_EQ(receipt.checklistChanges.size(), 3u);  // Milk removed, Tea and Eggs re-keyed
  EXPECT_EQ(receipt.taskIds(), std::vector<std::string>{"t1"});
}

TEST_F(TaskFieldsAndChildrenTest, TagNamesMeetOneTagWhateverTheirCase) {
  // Names are trimmed and case-folded, so the three spellings meet in one tag named by the first,
  // "Home", and the blank entry is dropped.
  ASSERT_TRUE(write([&] { repository.syncTaskTags(clock.now(), nowText(), {" Home", "home", "HOME", " "}, "t1"); }));
  const auto tags = db.tags().select();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].name, "Home");
  ASSERT_TRUE(write([&] { repository.syncTaskTags(clock.now(), nowText(), {"home"}, "t1"); }));
  const auto links = db.taskTags().select();
  ASSERT_EQ(links.size(), 1u);
  // The link id is derived from owner kind, task id and tag id, so relinking the same tag reuses
  // the row.
  EXPECT_EQ(links[0].id, tagLinkId("task", "t1", tags[0].id));

  // An empty list soft-deletes the link; naming the tag again below revives that row instead of
  // inserting another.
  ASSERT_TRUE(write([&] { repository.syncTaskTags(clock.now(), nowText(), {}, "t1"); }));
  EXPECT_TRUE(db.taskTags().select()[0].deletedAt.has_value());
  ASSERT_TRUE(write([&] { repository.syncTaskTags(clock.now(), nowText(), {"HOME"}, "t1"); }));
  EXPECT_EQ(db.taskTags().select("WHERE deleted_at IS NULL").size(), 1u);  // the same row revived
  EXPECT_EQ(db.taskTags().select().size(), 1u);
}

TEST_F(TaskFieldsAndChildrenTest, TagLookupPrefersLiveTagsAndFoldsUnicodeCase) {
  // "old" and "gone" are created deleted. "strasse" folds to the same text as both Straße and
  // STRASSE, and the live tag wins. "CAFÉ" finds only the deleted "gone", which it revives.
  addTag("old", "Straße", "2026-01-01T00:00:00.000Z");
  addTag("live", "STRASSE");
  addTag("gone", "Café", "2026-01-01T00:00:00.000Z");
  std::string found, revived, created;
  ASSERT_TRUE(write([&] {
    found = repository.ensureTagId("strasse", nowText());
    revived = repository.ensureTagId("CAFÉ", nowText());
    created = repository.ensureTagId("Garden", nowText());
  }));
  EXPECT_EQ(found, "live");
  EXPECT_EQ(revived, "gone");
  EXPECT_FALSE(db.tags().select("WHERE id = 'gone'")[0].deletedAt.has_value());
  EXPECT_TRUE(db.tags().select("WHERE id = 'old'")[0].deletedAt.has_value());
  const auto garden = db.tags().select("WHERE id = ?", {created});
  ASSERT_EQ(garden.size(), 1u);
  // A newly created tag uses its own id as its sort key.
  EXPECT_EQ(garden[0].sortKey, created);
}

TEST_F(TaskFieldsAndChildrenTest, AttachmentOwnedByAnotherTaskRollsTheWholeWriteBack) {
  addTask(taskRow("t2"));
  const TaskAttachment file{.id = "f1", .taskId = "t1", .filename = "a.pdf", .mimeType = "application/pdf",
                            .byteSize = 3, .sha256 = "abc", .remoteState = TaskAttachmentRemoteState::pendingUpload,
                            .createdAt = clock.now(), .updatedAt = clock.now()};
  const TaskAttachmentLocalFile local{.attachmentId = "f1", .relativePath = "attachments/user-1/t1/f1/content.bin",
                                      .bytesHeld = 3, .totalBytes = 3, .preparedAt = clock.now()};
  ASSERT_TRUE(write([&] { repository.syncTaskAttachments(clock.now(), nowText(), {{file}, {local}}, "t1"); }));
  const auto stored = db.attachmentFiles().select();
  ASSERT_EQ(stored.size(), 1u);
  // The pendingUpload device state is stored as the text "staged".
  EXPECT_EQ(stored[0].deviceState, TaskAttachmentDeviceState::pendingUpload);
  EXPECT_EQ(db.select("SELECT device_state FROM attachment_files")[0].text("device_state"), "staged");

  // The tag sync succeeds first, but the attachment is already owned by t1, so the whole write,
  // tag included, rolls back.
  const auto stolen = write([&] {
    repository.syncTaskTags(clock.now(), nowText(), {"Home"}, "t2");
    repository.syncTaskAttachments(clock.now(), nowText(), {{file}, {}}, "t2");
  });
  ASSERT_FALSE(stolen.has_value());
  EXPECT_EQ(toString(stolen.error()), "TaskConflictFailure: Attachment id is already owned by another Task.");
  EXPECT_TRUE(db.tags().select().empty());  // the tag of the same write is gone too

  const auto twice = write([&] {
    // Same content under a new id: duplicate content within one request is refused.
    TaskAttachment copy = file;
    copy.id = "f2";
    repository.syncTaskAttachments(clock.now(), nowText(), {{file, copy}, {}}, "t1");
  });
  EXPECT_EQ(toString(twice.error()), "TaskValidationFailure: Duplicate attachment content is not allowed.");

  // Syncing an empty set marks the attachment deleted both remotely and on the device, rather than
  // removing the rows.
  ASSERT_TRUE(write([&] { repository.syncTaskAttachments(clock.now(), nowText(), {}, "t1"); }));
  EXPECT_EQ(db.taskAttachments().select()[0].remoteState, TaskAttachmentRemoteState::deleted);
  EXPECT_EQ(db.attachmentFiles().select()[0].deviceState, TaskAttachmentDeviceState::deleted);
}

}  // namespace
}  // namespace velmo
