/*
 * Tests the recently deleted repository through its group stream and its restore and trash-again
 * calls, on top of TrashGroupFixture, which supplies the database, the row and trash helpers and
 * the recentlyDeleted repository. Each test seeds rows, marks them deleted under a trash group id,
 * subscribes, and checks the emitted list of groups. The list is re-read after commits, so later
 * assertions see new values without an explicit refresh. The last two tests compare receipts
 * captured earlier with the current rows.
 */
#include <gtest/gtest.h>

#include "repositories/trash_group_fixture.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo::testing {
namespace {

using Groups = std::vector<RecentlyDeletedGroup>;

class RecentlyDeletedRepositoryTest : public TrashGroupFixture {
 protected:
  // Each emission replaces the whole contents of into. The lambda holds into by reference, so the
  // vector must outlive the returned Subscription; every test keeps both in locals for the test's
  // length.
  Subscription follow(Groups& into) {
    return recentlyDeleted.watchGroups().subscribe([&into](const Groups& groups) { into = groups; });
  }

  // A project with two sections and five tasks, two of them with a live
  // attachment and one with a removed one, all in group "g".
  void deleteProjectWithContent() {
    addProject("p");
    // No WHERE clause, so every project row is renamed; only "p" exists here, and it becomes the
    // group's title.
    db.execute("UPDATE projects SET title = 'Move house'");
    addSection("s1", "p");
    addSection("s2", "p");
    for (int i = 1; i <= 5; ++i) addTask(taskRow("t" + std::to_string(i)));
    addTaskAttachment("a1", "t1");
    addTaskAttachment("a2", "t2");
    // This attachment already carries a deletion time, so it is left out of the count: two of the
    // three attachments are counted.
    addTaskAttachment("gone", "t3", kScope, "2026-01-02T00:00:00.000Z");
    trash("tasks", {"t1", "t2", "t3", "t4", "t5"}, "g");
    trash("project_sections", {"s1", "s2"}, "g");
    trash("projects", {"p"}, "g");
  }

  // Captures the group's current items as a receipt, to be handed back to restoreTrashGroup later;
  // a receipt taken before a change describes rows that may no longer match.
  TrashGroupReceipt receiptOf(const std::string& group) {
    return TrashGroupReceipt{group, readTrashGroupItems(db, LocalTaskScope{kScope, kScope}, group)};
  }
};

TEST_F(RecentlyDeletedRepositoryTest, AGroupIsShownByItsRepresentativeWithItsCounts) {
  deleteProjectWithContent();
  Groups groups;
  auto watch = follow(groups);
  ASSERT_EQ(groups.size(), 1u);
  const auto& group = groups[0];
  EXPECT_EQ(group.id, "g");
  // The project is chosen to represent the group over its sections and tasks, so its type and
  // title are shown.
  EXPECT_EQ(group.itemType, RecentlyDeletedItemType::project);
  EXPECT_EQ(group.title, "Move house");
  EXPECT_EQ(group.taskCount, 5);
  EXPECT_EQ(group.projectCount, 1);
  EXPECT_EQ(group.projectSectionCount, 2);
  EXPECT_EQ(group.attachmentCount, 2);
  EXPECT_TRUE(group.hasDeletionTime);
  EXPECT_EQ(group.deletedAt, parseStorageTimestampUtcRequired("2026-01-05T09:00:00.000Z"));
  // The summary capitalises and pluralises each count and omits attachments; the confirmation
  // message below lists attachments as well, in lower case.
  EXPECT_EQ(group.summary(), "1 Project · 2 Project Sections · 5 Tasks");
  EXPECT_EQ(group.permanentDeleteConfirmationMessage(),
            "1 project, 2 project sections, 5 tasks, and 2 attachments will be deleted permanently. "
            "This action cannot be undone.");

  // No refresh call: the open subscription receives a fresh list after this write, and the
  // attachment count drops from 2 to 1.
  db.execute("UPDATE task_attachments SET deleted_at = 'x' WHERE id = 'a1'");
  EXPECT_EQ(groups[0].attachmentCount, 1);
}

// Two groups: "mixed" (area, project and task) trashed at 08:00 and "later" (one task) at 08:01.
TEST_F(RecentlyDeletedRepositoryTest, RepresentativesAndOrder) {
  addArea("area");
  addProject("p");
  addTask(taskRow("t1", "One"));
  addTask(taskRow("t2", "Two"));
  trash("tasks", {"t1"}, "mixed", "2026-01-05T08:00:00.000Z");
  trash("projects", {"p"}, "mixed", "2026-01-05T08:00:00.000Z");
  trash("areas", {"area"}, "mixed", "2026-01-05T08:00:00.000Z");
  trash("tasks", {"t2"}, "later", "2026-01-05T08:01:00.000Z");

  Groups groups;
  auto watch = follow(groups);
  ASSERT_EQ(groups.size(), 2u);
  // The newer group comes first, even though "mixed" was trashed earlier.
  EXPECT_EQ(groups[0].id, "later");
  EXPECT_EQ(groups[0].itemType, RecentlyDeletedItemType::task);
  EXPECT_EQ(groups[0].title, "Two");
  // A group represented by a task names that task instead of listing counts.
  EXPECT_EQ(groups[0].permanentDeleteConfirmationMessage(),
            "This permanently removes Two and its related content. This action cannot be undone.");
  // Within "mixed" the area is chosen over the project and the task, and the summary lists kinds
  // in the order area, project, task.
  EXPECT_EQ(groups[1].itemType, RecentlyDeletedItemType::area);
  EXPECT_EQ(groups[1].summary(), "1 Area · 1 Project · 1 Task");
}

TEST_F(RecentlyDeletedRepositoryTest, AGroupWithoutAReadableTimeShowsTheEpoch) {
  addTask(taskRow("t1"));
  // "sometime" cannot be parsed as a storage timestamp.
  trash("tasks", {"t1"}, "g", "sometime");
  Groups groups;
  auto watch = follow(groups);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_FALSE(groups[0].hasDeletionTime);
  // The unreadable time yields a default Instant, the clock's epoch, with the flag false rather
  // than a failure.
  EXPECT_EQ(groups[0].deletedAt, Instant{});
}

TEST_F(RecentlyDeletedRepositoryTest, OneReadPerCommitAndOnlyWhileSomeoneListens) {
  addTask(taskRow("t1"));
  addTask(taskRow("t2"));
  const auto stream = recentlyDeleted.watchGroups();
  {
    StatementCounter counter(db);
    trash("tasks", {"t1"}, "g1");
    // The stream already exists but has no subscriber, so the trash write is the only statement:
    // no read runs.
    EXPECT_EQ(counter.statements(), 1) << "no listener, no read";
  }

  std::vector<Groups> first;
  auto one = stream.subscribe([&](const Groups& groups) { first.push_back(groups); });
  // Subscribing delivers the current list at once.
  ASSERT_EQ(first.size(), 1u);
  std::vector<Groups> second;
  auto two = stream.subscribe([&](const Groups& groups) { second.push_back(groups); });
  // A second subscriber on the same stream receives no copy of the list already sent; it waits for
  // the next change.
  EXPECT_TRUE(second.empty()) << "a later listener waits for the next list";

  // One commit writing several of the watched tables refreshes once.
  addTaskAttachment("a", "t2");
  // Both watched tables change inside one transaction, so each subscriber gets exactly one new
  // list at commit.
  db.transaction([&] {
    trash("tasks", {"t2"}, "g2");
    db.execute("UPDATE task_attachments SET deleted_at = 'x'");
  });
  EXPECT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 1u);
  // The list now holds both groups, g1 and g2.
  EXPECT_EQ(second[0].size(), 2u);

  // A commit that changes nothing shown emits nothing.
  db.execute("UPDATE tasks SET title = 'renamed' WHERE id = 'nothing'");
  // Changes a trashed task, but not in a field the groups show, so no new list is emitted.
  db.execute("UPDATE tasks SET notes = 'n' WHERE id = 't1'");
  EXPECT_EQ(first.size(), 2u);
}

TEST_F(RecentlyDeletedRepositoryTest, UndoOfADeleteRestoresOnlyTheUntouchedGroup) {
  addTask(taskRow("t1"));
  addTask(taskRow("t2"));
  trash("tasks", {"t1", "t2"}, "g");
  const auto receipt = receiptOf("g");

  // A default receipt names no items; restoring it reports success with nothing restored rather
  // than a failure.
  const auto empty = recentlyDeleted.restoreTrashGroup(TrashGroupReceipt{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, TrashRestoreResult(TrashRestored{}));

  const auto undone = recentlyDeleted.restoreTrashGroup(receipt);
  ASSERT_TRUE(undone);
  ASSERT_TRUE(std::holds_alternative<TrashRestored>(*undone));
  EXPECT_EQ(std::get<TrashRestored>(*undone).items.size(), 2u);
  // Restoring clears both the deletion time and the trash group id of each task.
  EXPECT_EQ(count("SELECT id FROM tasks WHERE deleted_at IS NULL AND trash_group_id IS NULL"), 2u);

  trash("tasks", {"t1", "t2"}, "g");
  // Restoring by group id needs no receipt and returns the items it restored.
  const auto restoredFromPage = recentlyDeleted.restoreGroup("g");
  ASSERT_TRUE(restoredFromPage);
  EXPECT_EQ(restoredFromPage->size(), 2u);
  // The rows under "g" were already restored through restoreGroup, so the older receipt no longer
  // matches them and is reported stale instead of restoring anything.
  const auto stale = recentlyDeleted.restoreTrashGroup(receipt);
  ASSERT_TRUE(stale);
  EXPECT_TRUE(std::holds_alternative<TrashRestoreStale>(*stale));

  // An unknown group id gives an empty result, not an error.
  const auto gone = recentlyDeleted.restoreGroup("never-was");
  ASSERT_TRUE(gone);
  EXPECT_TRUE(gone->empty());
}

TEST_F(RecentlyDeletedRepositoryTest, TrashingAgainChecksActivityAndFingerprints) {
  addTask(taskRow("t1"));
  addTask(taskRow("t2"));
  const LocalTaskScope scope{kScope, kScope};
  // Only t1 gets a fingerprint, taken from its live row; t2 is checked without one.
  const auto fingerprint = taskRowFingerprint(db.tasks().select("WHERE id = 't1'").at(0));
  const std::vector<TrashItem> items = {{.kind = TrashItemKind::task, .id = "t1", .fingerprint = fingerprint},
                                        {.kind = TrashItemKind::task, .id = "t2"}};

  const auto again = recentlyDeleted.trashAgain(items);
  ASSERT_TRUE(again);
  const auto& receipt = std::get<TrashedAgain>(*again).receipt;
  EXPECT_EQ(receipt.items.size(), 2u);
  // Each item is stamped with the current clock time and keeps the fingerprint it was given.
  EXPECT_EQ(receipt.items[0].deletedAt, nowText());
  EXPECT_EQ(receipt.items[0].fingerprint, fingerprint);
  EXPECT_EQ(count("SELECT id FROM tasks WHERE trash_group_id = ?", {receipt.trashGroupId}), 2u);

  ASSERT_TRUE(recentlyDeleted.restoreGroup(receipt.trashGroupId));
  // Changing t1's title after the fingerprint was taken makes it stop matching.
  db.execute("UPDATE tasks SET title = 'edited' WHERE id = 't1'");
  const auto stale = recentlyDeleted.trashAgain(items);
  ASSERT_TRUE(stale);
  EXPECT_TRUE(std::holds_alternative<TrashAgainStale>(*stale));
  // One stale item stops the whole call: t2 is not trashed either.
  EXPECT_EQ(count("SELECT id FROM tasks WHERE trash_group_id IS NOT NULL"), 0u);

  // Without fingerprints the same items are trashed again, under a new group id distinct from the
  // first receipt's.
  const auto withoutFingerprints = recentlyDeleted.trashAgain(
      {{.kind = TrashItemKind::task, .id = "t1"}, {.kind = TrashItemKind::task, .id = "t2"}});
  ASSERT_TRUE(withoutFingerprints);
  EXPECT_TRUE(std::holds_alternative<TrashedAgain>(*withoutFingerprints));
  EXPECT_NE(std::get<TrashedAgain>(*withoutFingerprints).receipt.trashGroupId, receipt.trashGroupId);
}

}  // namespace
}  // namespace velmo::testing
