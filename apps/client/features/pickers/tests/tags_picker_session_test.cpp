/*
 * Tests TagsPickerSession, which turns Enter on the highlighted option into select, clear or
 * create callbacks. While a create write is pending, further Enter presses do nothing. A
 * completion carrying a tag selects it, and a failed one allows another try. A completion arriving
 * after the session is destroyed is ignored.
 */
#include "velmo/pickers/tags_picker_session.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

Tag tag(std::string id, std::string name) { return Tag{std::move(id), std::move(name), {}, {}, {}, "a", true}; }

// Records every callback. pendingWrites keeps create completions so each test decides when and how
// a write finishes.
struct Fixture {
  std::vector<std::string> selected;
  std::vector<std::string> created;
  std::vector<TagsPickerSession::TagCreated> pendingWrites;
  int cleared = 0;

  TagsPickerSession::Config config(bool showClear = false) {
    // The context has "Home" directly and "Work" inherited, with the removal flag off.
    return {TagsFieldContext({"Home"}, {"Work"}), false, showClear,
            [this](const Tag& chosen) { selected.push_back(chosen.name); }, [this] { ++cleared; },
            [this](const std::string& name, TagsPickerSession::TagCreated done) {
              created.push_back(name);
              pendingWrites.push_back(std::move(done));
            }};
  }
};

TEST(TagsPickerSession, TwoQuickEntersOnCreateMakeOneTag) {
  Fixture fixture;
  TagsPickerSession session(fixture.config());
  session.setTags({tag("1", "Homework")});
  session.setQuery("  Errands ");
  session.activate();
  // The second Enter arrives while the create is pending and is ignored.
  session.activate();
  ASSERT_EQ(fixture.created, (std::vector<std::string>{"Errands"}));
  EXPECT_TRUE(session.creating());
  fixture.pendingWrites.front()(tag("2", "Errands"));
  EXPECT_EQ(fixture.selected, (std::vector<std::string>{"Errands"}));
  EXPECT_FALSE(session.creating());

  // A failed write selects nothing and lets Enter try again.
  session.activate();
  // Completing with no tag selects nothing.
  fixture.pendingWrites.back()(std::nullopt);
  EXPECT_EQ(fixture.selected.size(), 1u);
  EXPECT_EQ(fixture.created.size(), 2u);
}

TEST(TagsPickerSession, EnterFollowsTheHighlight) {
  Fixture fixture;
  TagsPickerSession session(fixture.config(true));
  session.setTags({tag("1", "Home"), tag("2", "Work"), tag("3", "Errands")});
  session.setQuery("   ");
  EXPECT_EQ(session.options().count(), 4u);
  // A blank query shows three tags plus the clear row, four in all. Stepping back from the first
  // row wraps to clear.
  session.moveHighlight(-1);
  session.activate();
  EXPECT_EQ(fixture.cleared, 1);

  session.setQuery("work");
  session.activate();
  EXPECT_TRUE(fixture.selected.empty()) << "an inherited tag is not added again";
  session.setQuery("home");
  session.activate();
  EXPECT_TRUE(fixture.selected.empty()) << "a direct tag is not reported where removing is off";
  session.setQuery("err");
  session.activate();
  EXPECT_EQ(fixture.selected, (std::vector<std::string>{"Errands"}));
}

TEST(TagsPickerSession, AnAnswerAfterTheSessionEndedDoesNothing) {
  Fixture fixture;
  {
    TagsPickerSession session(fixture.config());
    session.setQuery("New");
    session.activate();
  }
  // The session ended before the write finished, so the late completion selects nothing.
  fixture.pendingWrites.front()(tag("9", "New"));
  EXPECT_TRUE(fixture.selected.empty());
}

}  // namespace
}  // namespace velmo
