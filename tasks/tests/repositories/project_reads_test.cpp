/*
 * Exercises the read streams, direct reads and project creation of ProjectRepositoryImpl against
 * the fixture's database. Each test seeds rows through fixture helpers or raw SQL. It then either
 * calls a method directly or attaches a StreamLog to a watch stream and checks the newest entry in
 * values. A raw db.execute issued after subscribing is expected to re-emit before it returns, so
 * assertions read values.back() right after the statement. idsOf and tagNamesOf flatten results
 * into string vectors, so one EXPECT_EQ checks both contents and order.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/project_repository.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;

template <class T>
using Log = testing::StreamLog<T>;

// Keeps list order, so comparing against a literal such as {"p", "plain"} also checks how the
// stream sorts.
std::vector<std::string> idsOf(const std::vector<Project>& projects) {
  std::vector<std::string> ids;
  for (const auto& project : projects) ids.push_back(project.id);
  return ids;
}

std::vector<std::string> tagNamesOf(const Project& project) {
  std::vector<std::string> names;
  for (const auto& tag : project.tags) names.push_back(tag.name);
  return names;
}

class ProjectReadsTest : public RepositoryFixture {
 protected:
  // The base fixture is built first, so db and clocks() are ready here. kScope fills both fields
  // of LocalTaskScope, and rows written with another user or access scope id are expected to stay
  // invisible to this repository.
  ProjectReadsTest() : projects(db, LocalTaskScope{kScope, kScope}, clocks()) {}

  // Only the id is bound, and assignments is spliced in as SQL text. Callers pass literal
  // fragments such as "sort_key = '2'" for columns the add helpers do not set.
  void setProject(const std::string& id, const std::string& assignments) {
    db.execute("UPDATE projects SET " + assignments + " WHERE id = ?", {id});
  }

  // The link id is projectId + "/" + tagId, for example "p/t-a", and createdAt doubles as
  // updatedAt. A set deletedAt marks the link itself as removed while leaving the tag alone.
  void linkProjectTag(const std::string& projectId, const std::string& tagId, const std::string& createdAt,
                      std::optional<std::string> deletedAt = std::nullopt) {
    db.projectTags().insert(ProjectTagsCompanion::insert({.id = projectId + "/" + tagId,
                                                          .projectId = projectId,
                                                          .tagId = tagId,
                                                          .userId = kScope,
                                                          .createdAt = createdAt,
                                                          .updatedAt = createdAt,
                                                          .deletedAt = deletedAt}));
  }

  // The title copies the id and every area shares sort key "root:1". Status and deletedAt are what
  // the creation tests vary to make an area unavailable.
  void addArea(const std::string& id, AreaStatus status = AreaStatus::active,
               std::optional<std::string> deletedAt = std::nullopt) {
    db.areas().insert(AreasCompanion::insert({.id = id,
                                              .accessScopeId = kScope,
                                              .userId = kScope,
                                              .title = id,
                                              .status = status,
                                              .sortKey = "root:1",
                                              .createdAt = "c",
                                              .updatedAt = "u",
                                              .deletedAt = deletedAt}));
  }

  ProjectRepositoryImpl projects;
};

// Of the five tags linked to p, only c, a and b come back, in link order rather than alphabetical
// order. "gone", added with a timestamp, and "foreign", owned by another user, are left out.
// "plain" only has a link with deletedAt set, so its tag list is empty.
TEST_F(ProjectReadsTest, TagsComeOnceEachInLinkOrderAndOnlyLiveOnesOfTheUser) {
  addProject("p");
  addProject("plain");
  setProject("plain", "sort_key = '2'");
  addTag("t-c", "c");
  addTag("t-a", "a");
  addTag("t-b", "b");
  addTag("gone", "gone", "2026-01-01T00:00:00.000Z");
  db.tags().insert(TagsCompanion::insert(
      {.id = "foreign", .userId = "someone-else", .name = "foreign", .sortKey = "0", .createdAt = "c", .updatedAt = "u"}));
  linkProjectTag("p", "t-c", "2026-01-01T00:00:00.001Z");
  linkProjectTag("p", "t-a", "2026-01-01T00:00:00.002Z");
  linkProjectTag("p", "t-b", "2026-01-01T00:00:00.003Z");
  linkProjectTag("p", "gone", "2026-01-01T00:00:00.004Z");
  linkProjectTag("p", "foreign", "2026-01-01T00:00:00.005Z");
  linkProjectTag("plain", "t-a", "2026-01-01T00:00:00.006Z", "2026-01-02T00:00:00.000Z");

  Log<std::vector<Project>> log;
  auto subscription = log.follow(projects.watchActiveProjects());
  // All seeding happens before follow, so subscribing yields exactly one initial emission.
  ASSERT_EQ(log.values.size(), 1u);
  const auto& listed = log.values.back();
  ASSERT_EQ(idsOf(listed), (std::vector<std::string>{"p", "plain"}));
  EXPECT_EQ(tagNamesOf(listed[0]), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(listed[1].tags.empty());

  // Renaming a linked tag re-emits, since the list reads tags.
  db.execute("UPDATE tags SET name = 'see' WHERE id = 't-c'");
  EXPECT_EQ(tagNamesOf(log.values.back()[0]).front(), "see");
}

// Four streams read the same rows. Active lists only the open, untrashed project, and all adds the
// completed and trashed ones. Logged keeps the completed untrashed one, and trashed keeps the one
// with deleted_at. "other-scope" belongs to another access scope and appears in none of them.
TEST_F(ProjectReadsTest, EachWatchSelectsByStatusAndTrash) {
  addProject("active");
  addProject("done", ProjectStatus::completed);
  addProject("trashed-done", ProjectStatus::completed);
  setProject("trashed-done", "deleted_at = '2026-01-02T00:00:00.000Z', trash_group_id = 'g'");
  db.projects().insert(ProjectsCompanion::insert({.id = "other-scope",
                                                  .accessScopeId = "other",
                                                  .userId = "other",
                                                  .title = "x",
                                                  .status = ProjectStatus::active,
                                                  .sortKey = "1",
                                                  .createdAt = "c",
                                                  .updatedAt = "u"}));
  struct Case {
    const char* name;
    Observable<std::vector<Project>> stream;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"active", projects.watchActiveProjects(), {"active"}},
      {"all", projects.watchAllProjects(), {"active", "done", "trashed-done"}},
      {"logged", projects.watchLoggedProjects(), {"done"}},
      {"trashed", projects.watchTrashedProjects(), {"trashed-done"}},
  };
  // Each case gets its own log and subscription, released at the end of the iteration, and the
  // case name tags any failure.
  for (const auto& c : cases) {
    Log<std::vector<Project>> log;
    auto subscription = log.follow(c.stream);
    ASSERT_FALSE(log.values.empty()) << c.name;
    EXPECT_EQ(idsOf(log.values.back()), c.expected) << c.name;
  }

  // A trashed row still comes back, flagged trashed and unavailable. A hard DELETE then makes the
  // same stream emit nullopt, and a row outside the scope reads as absent in the same way.
  Log<std::optional<Project>> one;
  auto subscription = one.follow(projects.watchProject("trashed-done"));
  ASSERT_TRUE(one.values.back().has_value());
  EXPECT_TRUE(one.values.back()->isTrashed);
  EXPECT_FALSE(one.values.back()->isAvailable);
  db.execute("DELETE FROM projects WHERE id = 'trashed-done'");
  EXPECT_FALSE(one.values.back().has_value());

  Log<std::optional<Project>> foreign;
  auto other = foreign.follow(projects.watchProject("other-scope"));
  EXPECT_FALSE(foreign.values.back().has_value());
}

// A date-kind when with no stored day reads back as no when at all, not as a failure.
TEST_F(ProjectReadsTest, DateWhenWithoutDayReadsAsAnytime) {
  addProject("p", ProjectStatus::active, TaskWhenKind::date, std::nullopt);
  const auto project = projects.readProject("p");
  ASSERT_TRUE(project);
  EXPECT_FALSE(project->when.has_value());
}

// The window [start, end) is half-open. at-start, completed exactly on 1 January, is in; at-end,
// completed exactly on 8 January, is out. Cancelling counts as finishing and the newest comes
// first, so canceled (3 January) precedes at-start. finishedTaskCount counts only completed tasks,
// which gives canceled 1 of its 2.
TEST_F(ProjectReadsTest, FinishedProjectsInHalfOpenWindowNewestFirstWithFinishedTaskCounts) {
  addProject("at-start", ProjectStatus::completed);
  setProject("at-start", "completed_at = '2026-01-01T00:00:00.000Z'");
  addProject("canceled", ProjectStatus::canceled);
  setProject("canceled", "canceled_at = '2026-01-03T00:00:00.000Z'");
  addProject("at-end", ProjectStatus::completed);
  setProject("at-end", "completed_at = '2026-01-08T00:00:00.000Z'");
  addProject("open");

  auto finishedTask = taskRow("done-task");
  finishedTask.projectId = std::optional<std::string>("canceled");
  finishedTask.status = TaskStatus::completed;
  addTask(finishedTask);
  auto openTask = taskRow("open-task");
  openTask.projectId = std::optional<std::string>("canceled");
  addTask(openTask);

  const Instant start = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}};
  const Instant end = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 8}};
  Log<std::vector<FinishedProject>> log;
  auto subscription = log.follow(projects.watchFinishedProjects(start, end));
  const auto& finished = log.values.back();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0].project.id, "canceled");
  EXPECT_EQ(finished[0].finishedTaskCount, 1);
  EXPECT_EQ(finished[1].project.id, "at-start");
  EXPECT_EQ(finished[1].finishedTaskCount, 0);

  // The oldest finish is at-start's 1 January, equal to start. Once every finish is cleared, the
  // stream emits nullopt.
  Log<std::optional<Instant>> oldest;
  auto o = oldest.follow(projects.watchOldestFinishedAt());
  EXPECT_EQ(oldest.values.back(), start);
  db.execute("UPDATE projects SET status = 'active', completed_at = NULL, canceled_at = NULL");
  EXPECT_FALSE(oldest.values.back().has_value());
}

// Active and archived tasks count as open, but completed and trashed ones do not, which gives 2.
// An unknown project gives 0 rather than a failure.
TEST_F(ProjectReadsTest, OpenTasksCountArchivedButNotFinishedOrTrashed) {
  addProject("p");
  auto active = taskRow("active");
  active.projectId = std::optional<std::string>("p");
  addTask(active);
  auto archived = taskRow("archived");
  archived.projectId = std::optional<std::string>("p");
  archived.archivedAt = std::optional<std::string>("2026-01-01T00:00:00.000Z");
  addTask(archived);
  auto done = taskRow("done");
  done.projectId = std::optional<std::string>("p");
  done.status = TaskStatus::completed;
  addTask(done);
  auto trashed = taskRow("trashed");
  trashed.projectId = std::optional<std::string>("p");
  trashed.deletedAt = std::optional<std::string>("2026-01-01T00:00:00.000Z");
  addTask(trashed);

  EXPECT_EQ(projects.countOpenTasks("p").value(), 2);
  EXPECT_EQ(projects.countOpenTasks("missing").value(), 0);
}

// The moved project holds "area:area:000000000000". A new project in the area takes "area:area:"
// plus the fixture clock's tick count, and a second one at the same instant takes that count plus
// 1. The comparison with clock.now() afterwards holds only while that clock does not advance.
TEST_F(ProjectReadsTest, CreationTrimsAndOrdersAfterMovedProjects) {
  addArea("area");
  addProject("moved", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, "area");
  setProject("moved", "sort_key = 'area:area:000000000000'");

  // Surrounding spaces are trimmed. The new project starts active and untagged, with no when and
  // with createdAt equal to updatedAt.
  const auto created = projects.createProject("  Launch  ", std::string("area"));
  ASSERT_TRUE(created.has_value()) << toString(created.error());
  EXPECT_EQ(created->title, "Launch");
  EXPECT_EQ(created->status, ProjectStatus::active);
  EXPECT_EQ(created->createdAt, created->updatedAt);
  EXPECT_TRUE(created->tags.empty());
  EXPECT_FALSE(created->when.has_value());

  const auto second = projects.createProject("Second", std::string("area"));
  ASSERT_TRUE(second.has_value());
  const auto keys = db.select("SELECT sort_key FROM projects WHERE area_id = 'area' ORDER BY sort_key");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].text("sort_key"), "area:area:000000000000");
  EXPECT_EQ(keys[1].text("sort_key"), "area:area:" + std::to_string(clock.now().time_since_epoch().count()));
  EXPECT_EQ(keys[2].text("sort_key"), "area:area:" + std::to_string(clock.now().time_since_epoch().count() + 1));
}

// Whitespace-only titles, tabs included, fail validation. Archived, trashed and missing areas all
// fail alike as not found, and none of these calls leaves a row behind.
TEST_F(ProjectReadsTest, CreationRefusesBlankTitlesAndUnavailableAreas) {
  addArea("archived", AreaStatus::archived);
  addArea("trashed", AreaStatus::active, "2026-01-01T00:00:00.000Z");
  struct Case {
    std::string title;
    std::optional<std::string> area;
    TaskFailure expected;
  };
  const std::vector<Case> cases = {
      {" \t ", std::nullopt, TaskValidationFailure{"Project title cannot be empty."}},
      {"P", "archived", TaskNotFoundFailure{"area", "archived"}},
      {"P", "trashed", TaskNotFoundFailure{"area", "trashed"}},
      {"P", "missing", TaskNotFoundFailure{"area", "missing"}},
  };
  for (const auto& c : cases) {
    const auto result = projects.createProject(c.title, c.area);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(toString(result.error()), toString(c.expected));
  }
  EXPECT_TRUE(db.select("SELECT id FROM projects").empty());

  // The third argument supplies the id. Reusing "id-1" surfaces as a storage failure rather than a
  // validation or not-found failure.
  ASSERT_TRUE(projects.createProject("Taken", std::nullopt, std::string("id-1")).has_value());
  const auto duplicate = projects.createProject("Again", std::nullopt, std::string("id-1"));
  ASSERT_FALSE(duplicate.has_value());
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(duplicate.error()));
}

}  // namespace
}  // namespace velmo
