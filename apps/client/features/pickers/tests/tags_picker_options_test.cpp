/*
 * Tests tagsPickerOptions: tags are matched by the trimmed query ignoring case, create is offered
 * unless a tag has exactly that name, and the initial highlight and the create and clear rows are
 * placed. Also tests highlight wrapping, and how direct and inherited names decide whether a
 * choice is reported and how a row is marked.
 */
#include "velmo/pickers/tags_picker_options.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

Tag tag(std::string id, std::string name) { return Tag{std::move(id), std::move(name), {}, {}, {}, "a", true}; }

std::vector<std::string> names(const TagsPickerOptions& options) {
  std::vector<std::string> result;
  for (const Tag& match : options.matches) result.push_back(match.name);
  return result;
}

TEST(TagsPickerOptions, CreateIsOfferedUnlessTheNameExists) {
  const std::vector<Tag> tags{tag("1", "Homework"), tag("2", "Work"), tag("3", "Straße")};
  struct Case {
    std::vector<Tag> tags;
    std::string query;
    std::vector<std::string> matches;
    bool offersCreate;
    std::size_t highlight;
  };
  // A blank query lists every tag without create. "work" matches two tags, and the highlight
  // starts on the exact match at index 1. "STRASSE" matches "Straße" because ß compares as "ss".
  const std::vector<Case> cases{
      {tags, "   ", {"Homework", "Work", "Straße"}, false, 0},
      {tags, "work", {"Homework", "Work"}, false, 1},
      {{tag("1", "Homework")}, " Work ", {"Homework"}, true, 0},
      {tags, "Errands", {}, true, 0},
      {tags, "STRASSE", {"Straße"}, false, 0},
  };
  for (const Case& c : cases) {
    const TagsPickerOptions options = tagsPickerOptions(c.tags, c.query, false);
    EXPECT_EQ(names(options), c.matches) << c.query;
    EXPECT_EQ(options.offersCreate, c.offersCreate) << c.query;
    EXPECT_EQ(options.initialHighlight, c.highlight) << c.query;
  }
  const TagsPickerOptions withClear = tagsPickerOptions({tag("1", "Homework")}, " Work ", true);
  EXPECT_EQ(withClear.createLabel(), "New tag \u201CWork\u201D");
  // One match plus the create row plus the clear row gives 3. Create follows the matches at 1, and
  // clear comes last at 2.
  EXPECT_EQ(withClear.count(), 3u);
  EXPECT_EQ(withClear.createIndex(), 1u);
  EXPECT_EQ(withClear.clearIndex(), 2u);
}

TEST(TagsPickerOptions, HighlightWrapsBothWays) {
  // Stepping past either end wraps: 2+1 of 3 gives 0, and 0-1 gives 2.
  EXPECT_EQ(steppedTagsHighlight(2, 1, 3), 0u);
  EXPECT_EQ(steppedTagsHighlight(0, -1, 3), 2u);
  // With no rows the result stays 0.
  EXPECT_EQ(steppedTagsHighlight(0, 1, 0), 0u);
}

TEST(TagsPickerOptions, ChoosingFollowsDirectAndInheritedNames) {
  // The task has "Errands" directly and inherits "WORK" from an area.
  const TagsFieldContext context(
      {"Errands"}, std::vector<InheritedTag>{{tag("2", "WORK"), {TagInheritanceSourceKind::area, "a", "Job"}}});
  // A direct tag is reported only when the flag is on. An inherited tag never is, and a new tag
  // always is.
  EXPECT_FALSE(reportsTagChoice(context, tag("1", "errands"), false));
  EXPECT_TRUE(reportsTagChoice(context, tag("1", "errands"), true));
  EXPECT_FALSE(reportsTagChoice(context, tag("2", "Work"), true));
  EXPECT_TRUE(reportsTagChoice(context, tag("3", "Home"), false));
  // The inherited tag shows as applied with the flag off and as partial with it on.
  EXPECT_EQ(tagsPickerMark(context, tag("2", "work"), false), TagsPickerMark::applied);
  EXPECT_EQ(tagsPickerMark(context, tag("2", "work"), true), TagsPickerMark::partial);
  EXPECT_EQ(tagsPickerMark(context, tag("3", "Home"), false), TagsPickerMark::none);
}

}  // namespace
}  // namespace velmo
