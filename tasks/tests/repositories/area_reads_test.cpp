/*
 * Covers creating and reading areas through AreaRepositoryImpl: title trimming, sort keys for new
 * roots and children, the refusals on create, and the live watch streams. StreamLog follows a
 * stream, and values.back() holds the latest state after each database change the test makes.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/area_repository.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;
using testing::StreamLog;

std::vector<std::string> titlesOf(const std::vector<Area>& areas) {
  std::vector<std::string> titles;
  for (const auto& area : areas) titles.push_back(area.title);
  return titles;
}

class AreaReadsTest : public RepositoryFixture {
 protected:
  AreaReadsTest() : areas(db, LocalTaskScope{kScope, kScope}, clocks()) {}

  // Fails the test on an error result and otherwise returns the created area.
  Area created(Result<Area, TaskFailure> result) {
    EXPECT_TRUE(result.has_value()) << toString(result.error());
    return *result;
  }

  AreaRepositoryImpl areas;
};

TEST_F(AreaReadsTest, CreatedAreasAreTrimmedAndKeyedAfterMovedSiblings) {
  // Trimming also removes the trailing non-breaking space.
  const Area home = created(areas.createRootArea("  Home \u00a0"));
  EXPECT_EQ(home.title, "Home");
  EXPECT_FALSE(home.parentAreaId);
  // Home's key is set to the all-zero root key a move to the front would leave, to show that later
  // creations still key after the clock.
  db.execute("UPDATE areas SET sort_key = 'root:000000000000' WHERE id = ?", {home.id});

  const Area work = created(areas.createRootArea("Work"));
  const Area next = created(areas.createRootArea("Next"));  // same microsecond as Work
  const Area child = created(areas.createChildArea(home.id, "Garden"));
  EXPECT_EQ(child.parentAreaId, home.id);

  // With the clock reading micros, Work, Next and Garden get micros+1, +2 and +3: each new key
  // steps one past the last. Text order puts child: before root:, so Garden sorts first.
  const auto micros = clock.now().time_since_epoch().count();
  const auto keys = db.select("SELECT id, sort_key FROM areas ORDER BY sort_key");
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].text("sort_key"), "child:" + home.id + ":" + std::to_string(micros + 3));
  EXPECT_EQ(keys[1].text("sort_key"), "root:000000000000");
  EXPECT_EQ(keys[2].text("sort_key"), "root:" + std::to_string(micros + 1));
  EXPECT_EQ(keys[3].text("sort_key"), "root:" + std::to_string(micros + 2));

  StreamLog<std::vector<Area>> log;
  auto subscription = log.follow(areas.watchActiveAreas());
  // The active watch follows the same sort_key order: Garden, Home, Work, Next.
  EXPECT_EQ(titlesOf(log.values.back()), (std::vector<std::string>{"Garden", "Home", "Work", "Next"}));
  (void)next;
}

TEST_F(AreaReadsTest, CreationFailures) {
  const Area root = created(areas.createRootArea("Root"));
  const Area child = created(areas.createChildArea(root.id, "Child"));
  const Area trashed = created(areas.createRootArea("Trashed"));
  db.execute("UPDATE areas SET deleted_at = '2026-01-01T00:00:00.000Z' WHERE id = ?", {trashed.id});

  struct Case {
    std::optional<std::string> parent;
    std::string title;
    TaskFailure expected;
  };
  // A trashed parent is reported as not found, like a missing one. The final count of three rows
  // shows that no refused create left a row behind.
  const std::vector<Case> cases = {
      {std::nullopt, " \t\n", TaskValidationFailure{"Area title cannot be empty."}},
      {root.id, "", TaskValidationFailure{"Area title cannot be empty."}},
      {child.id, "Grandchild", TaskValidationFailure{"Child Areas cannot contain Areas."}},
      {trashed.id, "Under trash", TaskNotFoundFailure{"area", trashed.id}},
      {std::string("missing"), "Orphan", TaskNotFoundFailure{"area", "missing"}},
  };
  for (const auto& c : cases) {
    const auto result = c.parent ? areas.createChildArea(*c.parent, c.title) : areas.createRootArea(c.title);
    ASSERT_FALSE(result.has_value()) << c.title;
    EXPECT_EQ(toString(result.error()), toString(c.expected));
  }
  EXPECT_EQ(db.select("SELECT id FROM areas").size(), 3u);
}

TEST_F(AreaReadsTest, BlankTitleFailsWithoutTakingATurnOnTheQueue) {
  // A running write job would make any queued job a programming error; the
  // blank-title refusal must come before the queue is touched.
  auto queue = SerializedWriteQueue::forOwner(db);
  // The title refusal comes back through enqueue as the job's result.
  const auto result = queue->enqueue([&] { return areas.createRootArea("   "); });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(toString(result.error()), "TaskValidationFailure: Area title cannot be empty.");
}

TEST_F(AreaReadsTest, WatchesSelectByStateAndCarryLiveTagsInLinkOrder) {
  const Area area = created(areas.createRootArea("Area"));
  const Area archived = created(areas.createRootArea("Archived"));
  db.execute("UPDATE areas SET status = 'archived' WHERE id = ?", {archived.id});
  addTag("c", "c");
  addTag("a", "a");
  addTag("gone", "gone", "2026-01-01T00:00:00.000Z");
  int minute = 0;
  // The links get increasing createdAt minutes in the order c, a, gone, so link order differs from
  // name order.
  for (const char* tag : {"c", "a", "gone"}) {
    db.areaTags().insert(AreaTagsCompanion::insert({.id = area.id + tag,
                                                    .areaId = area.id,
                                                    .tagId = tag,
                                                    .userId = kScope,
                                                    .createdAt = "2026-01-01T00:0" + std::to_string(minute++) + ":00Z",
                                                    .updatedAt = "u"}));
  }

  StreamLog<std::vector<Area>> active, all;
  auto a = active.follow(areas.watchActiveAreas());
  auto b = all.follow(areas.watchAllAreas());
  // Archived areas appear only in the all-areas watch. Tags follow link order rather than name
  // order, and the trashed tag is left out.
  EXPECT_EQ(titlesOf(active.values.back()), std::vector<std::string>{"Area"});
  EXPECT_EQ(titlesOf(all.values.back()), (std::vector<std::string>{"Area", "Archived"}));
  ASSERT_EQ(active.values.back().front().tags.size(), 2u);
  EXPECT_EQ(active.values.back().front().tags[0].name, "c");
  EXPECT_EQ(active.values.back().front().tags[1].name, "a");

  StreamLog<std::optional<Area>> one;
  // A single-area watch still returns an archived area, marked unavailable, and emits again once
  // the row is trashed. An unknown id yields an empty value.
  auto c = one.follow(areas.watchArea(archived.id));
  ASSERT_TRUE(one.values.back());
  EXPECT_FALSE(one.values.back()->isAvailable);
  db.execute("UPDATE areas SET deleted_at = 'x' WHERE id = ?", {archived.id});
  EXPECT_TRUE(one.values.back()->isTrashed);
  StreamLog<std::optional<Area>> none;
  auto d = none.follow(areas.watchArea("nothing"));
  EXPECT_FALSE(none.values.back());
}

}  // namespace
}  // namespace velmo
