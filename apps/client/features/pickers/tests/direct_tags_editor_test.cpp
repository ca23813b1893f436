/*
 * Tests DirectTagsEditor. Names are kept unique ignoring case, and each change is reported to
 * subscribers. Saves are numbered so that stored tags replace local edits only when no save is
 * pending: after the latest save is acknowledged, or after a save fails.
 */
#include "velmo/pickers/direct_tags_editor.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Only the id and name vary; the other Tag fields are fixed.
Tag tag(std::string id, std::string name) { return Tag{std::move(id), std::move(name), {}, {}, {}, "a", true}; }

TEST(DirectTagsEditor, AppliesAndRemovesNamesOnce) {
  DirectTagsEditor editor({tag("1", "Work")});
  int notified = 0;
  auto subscription = editor.changes().subscribe([&](const std::vector<std::string>&) { ++notified; });
  // "WORK" matches the existing "Work" ignoring case, so nothing is added and no change is
  // reported.
  EXPECT_FALSE(editor.apply(tag("1", "WORK")));
  EXPECT_TRUE(editor.apply(tag("2", "Home")));
  EXPECT_EQ(editor.names(), (std::vector<std::string>{"Work", "Home"}));
  EXPECT_EQ(editor.resolvedTagIds(), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(editor.removeLast());
  EXPECT_TRUE(editor.removeLast());
  EXPECT_FALSE(editor.removeLast());
  // Three notifications: one successful apply and two removals. The refused apply and the
  // removeLast on an empty list report nothing.
  EXPECT_EQ(notified, 3);
}

TEST(DirectTagsEditor, StoredTagsWaitForTheLatestSave) {
  const std::vector<Tag> stored{tag("1", "Work")};
  DirectTagsEditor editor(stored);
  editor.apply(tag("2", "Home"));
  const auto first = editor.beginSave();
  editor.apply(tag("3", "Errands"));
  const auto second = editor.beginSave();

  // The second save is still outstanding, so acknowledging the first leaves the local edits in
  // charge.
  editor.acknowledgeSave(first);
  EXPECT_TRUE(editor.changedByUser()) << "an older acknowledgement changes nothing";
  EXPECT_FALSE(editor.syncIfChanged({tag("1", "Work")}, stored));
  // While a newer save is pending, sync is refused whatever the store holds, and the three local
  // names stay.
  EXPECT_FALSE(editor.syncIfChanged({tag("9", "Other")}, stored));
  EXPECT_EQ(editor.names().size(), 3u);

  editor.acknowledgeSave(second);
  EXPECT_FALSE(editor.savePending());
  const std::vector<Tag> renamed{tag("1", "Job")};
  // With no save pending, the renamed store replaces the names. Syncing the same list again
  // reports no change.
  EXPECT_TRUE(editor.syncIfChanged(renamed, stored));
  EXPECT_EQ(editor.names(), (std::vector<std::string>{"Job"}));
  EXPECT_FALSE(editor.syncIfChanged(renamed, renamed));
}

TEST(DirectTagsEditor, AFailedSaveFollowsStoredTagsAgain) {
  const std::vector<Tag> stored{tag("1", "Work")};
  DirectTagsEditor editor(stored);
  editor.apply(tag("2", "Home"));
  const auto generation = editor.beginSave();
  // A failed save restores the stored names at once.
  editor.failSave(generation, stored);
  EXPECT_EQ(editor.names(), (std::vector<std::string>{"Work"}));

  const std::vector<Tag> later{tag("1", "Job")};
  // After the failure the editor follows stored changes again, and later edits resolve to both
  // ids.
  EXPECT_TRUE(editor.syncIfChanged(later, stored));
  EXPECT_TRUE(editor.apply(tag("2", "Home")));
  editor.beginSave();
  EXPECT_EQ(editor.names(), (std::vector<std::string>{"Job", "Home"}));
  EXPECT_EQ(editor.resolvedTagIds(), (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace velmo
