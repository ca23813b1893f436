/*
 * Tests the tags repository: creating tags and their sort keys, shortcuts, renames, parent moves,
 * updates that change nothing, reordering, undo through restoreTagFields, deletion, and the
 * default tags. Rows are added straight to the table so tests control names, parents and sort
 * keys. failureOf flattens a result to "succeeded" or a failure's text, so expectations read like
 * the messages users see.
 */
#include <gtest/gtest.h>

#include "repositories/repository_fixture.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/tags_repository.h"

namespace velmo::testing {
namespace {

class TagsRepositoryTest : public RepositoryFixture {
 protected:
  // A tag under a parent, with a sort key of its own.
  void addChild(const std::string& id, const std::string& name, const std::string& parent, const std::string& sortKey) {
    // Unlike addTag this sets a parent, and the sort key is any text the test chooses.
    db.tags().insert(TagsCompanion::insert({.id = id,
                                            .userId = kScope,
                                            .name = name,
                                            .parentTagId = std::optional<std::string>(parent),
                                            .sortKey = sortKey,
                                            .createdAt = "c",
                                            .updatedAt = "u"}));
  }

  // at(0) throws if no row has the id, including soft-deleted rows kept in the table.
  TagRow row(const std::string& id) { return db.tags().select("WHERE id = ?", {id}).at(0); }

  std::vector<std::string> ids(const std::vector<Tag>& list) {
    std::vector<std::string> result;
    for (const auto& tag : list) result.push_back(tag.id);
    return result;
  }

  // Not-found failures become kind plus id, such as "tag missing" or "parent tag nowhere". Storage
  // and any other failure collapse to "storage".
  static std::string messageOf(const TaskFailure& failure) {
    if (const auto* v = std::get_if<TaskValidationFailure>(&failure)) return v->message;
    if (const auto* c = std::get_if<TaskConflictFailure>(&failure)) return c->message;
    if (const auto* n = std::get_if<TaskNotFoundFailure>(&failure)) return n->kind + " " + n->id;
    return "storage";
  }

  template <class T>
  std::string failureOf(const Result<T, TaskFailure>& result) {
    return result ? "succeeded" : messageOf(result.error());
  }

  TagsRepositoryImpl tags{db, LocalTaskScope{kScope, kScope}, clocks()};
};

using Ids = std::vector<std::string>;

TEST_F(TagsRepositoryTest, CreatingANameThatExistsAnswersTheExistingTag) {
  addTag("h", "home");
  // Names match ignoring case and surrounding spaces, so "  Home " finds "home". The existing tag
  // comes back without the requested colour, and no row is added.
  const auto existing = tags.createTag("  Home ", TagColor::red);
  ASSERT_TRUE(existing);
  EXPECT_EQ(existing->id, "h");
  EXPECT_EQ(row("h").color, std::nullopt);
  EXPECT_EQ(db.tags().select().size(), 1u);
}

TEST_F(TagsRepositoryTest, ANewTagGoesLastAmongTheRoots) {
  // A 17-digit numeric root key padded to 20 digits is 00099999999999999999, so the next key is
  // 00100000000000000000. "zzz" isn't numeric and is ignored.
  addTag("99999999999999999", "far ahead");  // a numeric key beyond the clock
  addTag("zzz", "not numeric");
  const auto first = tags.createTag(" Work ");
  const auto second = tags.createTag("Play", TagColor::teal);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name, "Work");
  EXPECT_EQ(first->sortKey, "00100000000000000000");
  // Both creations see the same clock, so the second key is the first plus one.
  EXPECT_EQ(second->sortKey, "00100000000000000001") << "the same microsecond, one higher";
  EXPECT_EQ(second->color, TagColor::teal);
  EXPECT_EQ(failureOf(tags.createTag("  ")), "Tag name cannot be empty.");
}

TEST_F(TagsRepositoryTest, KeysFollowTheClockWhenTheRootsAreBehindIt) {
  const auto tag = tags.createTag("Work");
  ASSERT_TRUE(tag);
  const auto micros = std::to_string(clock.now().time_since_epoch().count());
  // With no root keys ahead, the key is the clock's microsecond count zero-padded to 20 digits.
  EXPECT_EQ(tag->sortKey, std::string(20 - micros.size(), '0') + micros);
}

TEST_F(TagsRepositoryTest, Shortcuts) {
  addTag("a", "Alpha");
  addTag("b", "Beta");
  db.execute("UPDATE tags SET shortcut = 'k' WHERE id = 'b'");

  // " k " is trimmed and uppercased to K, and it clashes with Beta's stored lowercase 'k', so
  // shortcuts compare without case.
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt("a", {.shortcut = TagFieldSet<std::string>{" k "}})),
            "Shortcut K is already used by “Beta”.");
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt("a", {.shortcut = TagFieldSet<std::string>{"ab"}})),
            "Tag Shortcut must be one letter from A to Z.");
  ASSERT_TRUE(tags.updateTagWithReceipt("a", {.shortcut = TagFieldSet<std::string>{" j "}}));
  EXPECT_EQ(row("a").shortcut, "J");
  // An empty shortcut clears the column instead of being refused.
  ASSERT_TRUE(tags.updateTagWithReceipt("a", {.shortcut = TagFieldSet<std::string>{""}}));
  EXPECT_EQ(row("a").shortcut, std::nullopt);
}

TEST_F(TagsRepositoryTest, Renames) {
  ASSERT_TRUE(tags.ensureDefaultTags());
  const std::string errand = defaultTagId("Errand", kScope);
  // Defaults refuse renaming even to a free name.
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt(errand, {.name = std::string("Chores")})), "Default tags can’t be renamed.");
  addTag("w", "work");
  // Changing only the case of its own name is allowed and records one change.
  const auto renamed = tags.updateTagWithReceipt("w", {.name = std::string("Work")});
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->tag.name, "Work");
  ASSERT_EQ(renamed->receipt.changes.size(), 1u);
  // The trimmed " OFFICE " clashes with the default Office tag without regard to case. The message
  // quotes the trimmed input.
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt("w", {.name = std::string(" OFFICE ")})),
            "A Tag named “OFFICE” already exists.");
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt("missing", {.name = std::string("X")})), "tag missing");
}

TEST_F(TagsRepositoryTest, ParentMoves) {
  addTag("root", "Root");
  addTag("other", "Other");
  addChild("child", "Child", "root", "1");
  addChild("grandchild", "Grandchild", "child", "1");
  db.execute("UPDATE tags SET sort_key = '00000000000000000010' WHERE id = 'other'");
  db.execute("UPDATE tags SET sort_key = '00000000000000000020' WHERE id = 'root'");

  // Moving a tag under its own descendant is refused before any write. A parent that doesn't exist
  // answers not-found.
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt("root", {.parentTag = TagFieldSet<std::string>{"grandchild"}})),
            "“Root” can’t be moved inside one of its Child Tags.");
  EXPECT_EQ(failureOf(tags.updateTagWithReceipt("root", {.parentTag = TagFieldSet<std::string>{"nowhere"}})),
            "parent tag nowhere");

  // An empty TagFieldSet clears the parent. The tag then gets a key past the highest root, beyond
  // other's 10 and root's 20.
  const auto toRoot = tags.updateTagWithReceipt("child", {.parentTag = TagFieldSet<std::string>{}});
  ASSERT_TRUE(toRoot);
  EXPECT_EQ(toRoot->tag.parentTagId, std::nullopt);
  EXPECT_GT(toRoot->tag.sortKey, row("other").sortKey);
  std::vector<Tag> emitted;
  auto watch = tags.watchTags().subscribe([&](const std::vector<Tag>& list) { emitted = list; });
  // Roots come in key order, and each child follows its parent: other, root, child, then
  // grandchild under child.
  EXPECT_EQ(ids(emitted), (Ids{"other", "root", "child", "grandchild"}));

  // Undo restores both the old parent and the child's old sort key "1".
  const auto undone = tags.restoreTagFields(toRoot->receipt);
  ASSERT_TRUE(undone);
  ASSERT_FALSE(isStale(*undone));
  EXPECT_EQ(row("child").parentTagId, "root");
  EXPECT_EQ(row("child").sortKey, "1");
}

TEST_F(TagsRepositoryTest, UpdatesThatChangeNothing) {
  addTag("w", "Work");
  // Clearing a colour that was never set gives an empty receipt and leaves updatedAt alone.
  const auto untouched = tags.updateTagWithReceipt("w", {.color = TagFieldSet<TagColor>{}});
  ASSERT_TRUE(untouched);
  EXPECT_TRUE(untouched->receipt.isEmpty());
  EXPECT_EQ(row("w").updatedAt, "u");

  // Saving the same name also gives an empty receipt, yet updatedAt is still stamped with now.
  const auto sameName = tags.updateTagWithReceipt("w", {.name = std::string("Work")});
  ASSERT_TRUE(sameName);
  EXPECT_TRUE(sameName->receipt.isEmpty());
  EXPECT_EQ(row("w").updatedAt, nowText());
}

TEST_F(TagsRepositoryTest, AnUnknownStoredColourSurvivesOtherWrites) {
  addTag("w", "Work");
  db.execute("UPDATE tags SET color = 'ultraviolet'");
  // The unknown colour reads as none, but the rename leaves the stored text alone.
  const auto renamed = tags.updateTagWithReceipt("w", {.name = std::string("Job")});
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->tag.color, std::nullopt);
  EXPECT_EQ(row("w").color, "ultraviolet");
}

TEST_F(TagsRepositoryTest, ReorderingRekeysEverySiblingAndUndoes) {
  addTag("a", "A");
  addTag("b", "B");
  addTag("c", "C");
  // Index 0 is a's current place. Neither -1 nor 3, past the last index 2, moves it, so each gives
  // an empty receipt.
  for (int index : {0, -1, 3}) {
    const auto unchanged = tags.reorderTag("a", index);
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(unchanged->receipt.isEmpty());
    EXPECT_EQ(ids(unchanged->tags), (Ids{"a", "b", "c"}));
  }
  const auto moved = tags.reorderTag("a", 2);
  ASSERT_TRUE(moved);
  EXPECT_EQ(ids(moved->tags), (Ids{"b", "c", "a"}));
  // A move rewrites the keys of all three siblings, so the receipt holds three changes.
  EXPECT_EQ(moved->receipt.changes.size(), 3u);

  const auto undone = tags.restoreTagFields(moved->receipt);
  ASSERT_TRUE(undone);
  ASSERT_FALSE(isStale(*undone));
  // Undo restores a's original key "a". Redo brings back the key from the move.
  EXPECT_EQ(row("a").sortKey, "a");
  const auto redone = tags.restoreTagFields(std::get<UndoRestored<TagsReceipt>>(*undone).value);
  ASSERT_TRUE(redone);
  EXPECT_FALSE(isStale(*redone));
  EXPECT_EQ(row("a").sortKey, moved->tags.back().sortKey);
}

TEST_F(TagsRepositoryTest, UndoIsStaleWhenTheRowsChangedSince) {
  addTag("w", "Work");
  addTag("x", "Other");
  const auto renamed = tags.updateTagWithReceipt("w", {.name = std::string("Job")});
  ASSERT_TRUE(renamed);
  // Once x is renamed to 'work', undoing w's rename back to "Work" answers stale instead of
  // failing, and w keeps "Job".
  db.execute("UPDATE tags SET name = 'work' WHERE id = 'x'");
  const auto undo = tags.restoreTagFields(renamed->receipt);
  ASSERT_TRUE(undo);
  EXPECT_TRUE(isStale(*undo));
  EXPECT_EQ(row("w").name, "Job");

  const auto recoloured = tags.updateTagWithReceipt("x", {.color = TagFieldSet<TagColor>{TagColor::lime}});
  ASSERT_TRUE(recoloured);
  // Deleting x after recolouring makes the colour undo stale, so the colour stays lime.
  ASSERT_TRUE(tags.deleteTag("x"));
  const auto undoColour = tags.restoreTagFields(recoloured->receipt);
  ASSERT_TRUE(undoColour);
  EXPECT_TRUE(isStale(*undoColour));
  EXPECT_EQ(row("x").color, "lime");
}

TEST_F(TagsRepositoryTest, DeletingATagMovesItsChildrenUp) {
  addTag("work", "Work");
  addChild("sibling", "Sibling", "work", "5");
  addChild("doomed", "Doomed", "work", "3");
  addChild("kid1", "Kid 1", "doomed", "1");
  addChild("kid2", "Kid 2", "doomed", "9");
  const auto impact = tags.getTagDeletionImpact("doomed");
  ASSERT_TRUE(impact);
  // The impact counts direct children only: kid1 and kid2, not their own children.
  EXPECT_EQ(impact->childTagCount, 2);
  ASSERT_TRUE(impact->parentTag);
  EXPECT_EQ(impact->parentTag->id, "work");

  const auto deleted = tags.deleteTag("doomed");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->tag.id, "doomed");
  // The children move up to work and are ordered among its children by key: kid1 (1), sibling (5),
  // kid2 (9).
  EXPECT_EQ(ids(deleted->tags), (Ids{"kid1", "sibling", "kid2"}));
  // The deleted row stays, soft-deleted and detached from its parent. A second delete answers
  // not-found.
  EXPECT_EQ(row("doomed").parentTagId, std::nullopt);
  EXPECT_EQ(row("doomed").deletedAt, nowText());
  EXPECT_EQ(failureOf(tags.deleteTag("doomed")), "tag doomed");

  const auto root = tags.deleteTag("work");
  ASSERT_TRUE(root);
  // Work now has three children: sibling and the two promoted kids. A root has no parent, so its
  // children become roots.
  EXPECT_EQ(root->impact.childTagCount, 3);
  EXPECT_EQ(root->impact.parentTag, std::nullopt);
  EXPECT_EQ(row("kid1").parentTagId, std::nullopt);
}

TEST_F(TagsRepositoryTest, DeletingATagEndsTheLinksOfThisAccount) {
  addTag("t", "Tagged");
  for (const char* id : {"t1", "t2", "t3"}) {
    addTask(taskRow(id));
    linkTag(id, "t");
  }
  db.execute("UPDATE tasks SET deleted_at = 'x', trash_group_id = 'g' WHERE id = 't3'");
  auto foreign = taskRow("foreign");
  foreign.accessScopeId = "another";
  addTask(foreign);
  linkTag("foreign", "t");
  linkTag("t1", "other");  // another tag's link stays
  addProject("p");
  db.execute("INSERT INTO project_tags (id, project_id, tag_id, user_id, created_at, updated_at) "
             "VALUES ('pl', 'p', 't', ?, 'c', 'u')",
             {kScope});

  const auto deleted = tags.deleteTag("t");
  ASSERT_TRUE(deleted);
  // taskCount includes trashed t3 but not the task in another scope. Of the five links, the three
  // to this scope's tasks end, and the foreign link and t1's link to another tag stay.
  EXPECT_EQ(deleted->impact, (TagDeletionImpact{.taskCount = 3, .projectCount = 1, .areaCount = 0}));
  EXPECT_EQ(db.select("SELECT id FROM task_tags WHERE deleted_at IS NOT NULL ORDER BY id").size(), 3u);
  EXPECT_EQ(db.select("SELECT id FROM task_tags WHERE deleted_at IS NULL ORDER BY id").size(), 2u);
  EXPECT_EQ(db.select("SELECT id FROM project_tags WHERE deleted_at IS NOT NULL").size(), 1u);
}

TEST_F(TagsRepositoryTest, DefaultTags) {
  addTag("e", "errand");
  ASSERT_TRUE(tags.ensureDefaultTags());
  // The stored "errand" counts as the default Errand despite its case, so the defaults add four
  // rows for five in all.
  EXPECT_EQ(db.tags().select().size(), 5u) << "no second Errand";
  EXPECT_EQ(row(defaultTagId("Home", kScope)).sortKey, "00000000000000000002");
  EXPECT_EQ(failureOf(tags.deleteTag(defaultTagId("Home", kScope))), "Default tags can’t be deleted.");

  db.execute("DELETE FROM tags WHERE id = ?", {defaultTagId("Office", kScope)});
  ASSERT_TRUE(tags.ensureDefaultTags());
  // Seeding runs once per repository instance, so the deleted Office row is not recreated here.
  EXPECT_EQ(db.tags().select().size(), 4u) << "one seeding per instance";

  const std::string home = defaultTagId("Home", kScope);
  db.execute("UPDATE tags SET deleted_at = 'x', shortcut = 'H', color = 'red', parent_tag_id = 'e', sort_key = '9' "
             "WHERE id = ?",
             {home});
  // A new instance seeds again. It revives the soft-deleted Home, resets its parent, shortcut,
  // colour and key, and recreates Office.
  TagsRepositoryImpl reopened(db, LocalTaskScope{kScope, kScope}, clocks());
  ASSERT_TRUE(reopened.ensureDefaultTags());
  const TagRow revived = row(home);
  EXPECT_EQ(revived.deletedAt, std::nullopt);
  EXPECT_EQ(revived.parentTagId, std::nullopt);
  EXPECT_EQ(revived.shortcut, std::nullopt);
  EXPECT_EQ(revived.color, std::nullopt);
  EXPECT_EQ(revived.sortKey, "00000000000000000002");
  EXPECT_EQ(db.tags().select().size(), 5u);
}

}  // namespace
}  // namespace velmo::testing
