/*
 * Checks tag rules and tag inheritance. orderTags, tagPath and tagDisplayPath walk parent links
 * through a flat list of tags, and tagParentViolation vets a proposed parent against a map of
 * parents. TaskRelationshipSnapshot gathers the tags that a task, area or project inherits from
 * its areas and project. The tag helper uses the id as the name unless one is given, so most cases
 * set only the id, sort key and parent.
 */
#include "velmo/tasks/domain/tag_rules.h"

#include <gtest/gtest.h>

#include "velmo/tasks/domain/tag_inheritance.h"
#include "velmo/tasks/ids/app_ids.h"

namespace velmo {
namespace {

Tag tag(const char* id, const char* sortKey, std::optional<std::string> parent = std::nullopt, const char* name = nullptr) {
  return Tag{.id = id, .name = name ? name : id, .parentTagId = std::move(parent), .sortKey = sortKey};
}

std::vector<std::string> ids(const std::vector<Tag>& tags) {
  std::vector<std::string> result;
  for (const Tag& t : tags) result.push_back(t.id);
  return result;
}

TEST(TagRulesTest, OrdersTheTreeThenOrphansAndLoops) {
  // Roots B and A sort by sort key, "a" before "b", and child C follows its parent A.
  EXPECT_EQ(ids(orderTags({tag("A", "b"), tag("B", "a"), tag("C", "a", "A")})), (std::vector<std::string>{"B", "A", "C"}));

  // An orphan (parent missing) and a loop come after the rooted tags, each once.
  const std::vector<Tag> tags = {tag("R", "m"), tag("O", "a", "missing"), tag("K", "b", "O"),
                                 tag("X", "c", "Y"), tag("Y", "d", "X")};
  // R is the only root. O's parent is missing, so O comes next with its child K, then the loop
  // pair X and Y by sort key, each only once.
  EXPECT_EQ(ids(orderTags(tags)), (std::vector<std::string>{"R", "O", "K", "X", "Y"}));
  // From X the path climbs to Y and stops where the loop returns to X, listed root first.
  EXPECT_EQ(ids(tagPath("X", tags)), (std::vector<std::string>{"Y", "X"}));
}

TEST(TagRulesTest, PathsAndDescendants) {
  const std::vector<Tag> tags = {tag("r", "1", std::nullopt, "Work"), tag("c", "1", "r", "Calls"),
                                 tag("g", "1", "c", "Urgent")};
  EXPECT_EQ(tagDisplayPath("g", tags), "Work / Calls / Urgent");
  // An unknown id gives an empty display path.
  EXPECT_EQ(tagDisplayPath("nope", tags), "");
  EXPECT_EQ(tagAndDescendantIds("r", tags), (std::set<std::string>{"r", "c", "g"}));
  // An unknown id still gives a set that holds that id.
  EXPECT_EQ(tagAndDescendantIds("nope", tags), (std::set<std::string>{"nope"}));
  // A task tagged with the descendant "g" matches a filter on "r", but a task tagged "r" does not
  // match a filter on "g".
  EXPECT_TRUE(matchesTagResults({"g"}, "r", tags));
  EXPECT_FALSE(matchesTagResults({"r"}, "g", tags));
}

TEST(TagRulesTest, ParentMovesAreChecked) {
  const std::map<std::string, std::optional<std::string>> parents = {
      {"r", std::nullopt}, {"c", "r"}, {"g", "c"}, {"x", "y"}, {"y", "x"}};
  struct Case {
    std::optional<std::string> current;
    std::optional<std::string> proposed;
    const char* tag;
    std::optional<TagParentViolation> violation;
  };
  // Keeping r at the root is alreadyParent. Putting r under its own grandchild or under itself is
  // insideOwnTagPath. An unknown parent is unknownParent, and a parent inside the x-y loop is
  // cyclicPath. Moving g to the root or up to r is allowed.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "r", TagParentViolation::alreadyParent},
      {std::nullopt, "g", "r", TagParentViolation::insideOwnTagPath},
      {std::nullopt, "r", "r", TagParentViolation::insideOwnTagPath},
      {std::nullopt, "nope", "r", TagParentViolation::unknownParent},
      {std::nullopt, "x", "r", TagParentViolation::cyclicPath},
      {"c", std::nullopt, "g", std::nullopt},
      {"c", "r", "g", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tagParentViolation(c.current, c.proposed, parents, c.tag), c.violation)
        << c.tag << " under " << c.proposed.value_or("(root)");
  }
}

TEST(TagRulesTest, DefaultTagsBelongToTheirUser) {
  // An id made by defaultTagId for u1 counts as a default tag only for u1.
  EXPECT_TRUE(isDefaultTag(defaultTagId("Errand", "u1"), "u1"));
  EXPECT_FALSE(isDefaultTag(defaultTagId("Errand", "u1"), "u2"));
}

TEST(TagInheritanceTest, TaskInheritsBroadestFirstAndNearestWins) {
  const Tag shared = tag("shared", "1");
  const std::vector<Area> areas = {Area({.id = "parent", .title = "Life", .tags = {tag("p", "1"), shared}}),
                                   Area({.id = "area", .title = "Home", .parentAreaId = "parent", .tags = {tag("a", "1")}})};
  const std::vector<Project> projects = {
      Project({.id = "proj", .title = "Move", .areaId = "area", .tags = {tag("j", "1"), shared}})};
  const TaskRelationshipSnapshot snapshot(areas, projects);

  // The parent area's tags come first, then the area's, then the project's. "shared" appears once,
  // last, and is credited to the project, the nearest source.
  const auto inherited = snapshot.inheritedTagsForTaskHome(std::nullopt, "proj");
  ASSERT_EQ(inherited.size(), 4u);
  EXPECT_EQ(inherited[0].tag.id, "p");
  EXPECT_EQ(inherited[0].source, (TagInheritanceSource{TagInheritanceSourceKind::area, "parent", "Life"}));
  EXPECT_EQ(inherited[1].tag.id, "a");
  EXPECT_EQ(inherited[2].tag.id, "j");
  EXPECT_EQ(inherited[3].tag.id, "shared");
  EXPECT_EQ(inherited[3].source.kind, TagInheritanceSourceKind::project);

  // "area" inherits p and shared from its parent, and the root area inherits nothing. "proj"
  // inherits p, shared and a from its areas.
  EXPECT_EQ(snapshot.inheritedTagsForArea("area").size(), 2u);
  EXPECT_TRUE(snapshot.inheritedTagsForArea("parent").empty());
  EXPECT_EQ(snapshot.inheritedTagsForProject("proj").size(), 3u);
}

TEST(TagInheritanceTest, OwnAreaWinsOverTheProjectsArea) {
  const std::vector<Area> areas = {Area({.id = "mine", .title = "Mine", .tags = {tag("m", "1")}}),
                                   Area({.id = "theirs", .title = "Theirs", .tags = {tag("t", "1")}})};
  const std::vector<Project> projects = {Project({.id = "proj", .title = "P", .areaId = "theirs", .tags = {tag("j", "1")}})};
  const TaskRelationshipSnapshot snapshot(areas, projects);

  Task task;
  task.areaId = "mine";
  task.projectId = "proj";
  task.tagIds = {"own"};
  // The task's own tag comes first, then the tag of its own area "mine", then the project's tag.
  // The project's area "theirs" adds nothing because the task names its own area.
  EXPECT_EQ(snapshot.resolve(task), (TaskRelationshipContext{"mine", {"own", "m", "j"}}));

  Task inProject;
  inProject.projectId = "proj";
  // A task without its own area takes its project's area.
  EXPECT_EQ(snapshot.resolve(inProject).areaId, "theirs");
  // The shared direct resolver gives this task no tags, unlike the snapshot.
  EXPECT_TRUE(DirectTaskRelationshipResolver::shared().resolve(inProject).tagIds.empty());
}

}  // namespace
}  // namespace velmo
