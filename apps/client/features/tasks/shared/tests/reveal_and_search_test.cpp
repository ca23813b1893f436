// Reveal requests, search row matches and excerpts, and the exit timer of
// held completed rows.

#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
#include "velmo/task_list_shared/models/task_list/completion_exit_timer.h"
#include "velmo/task_list_shared/providers/pending_project_section_creations.h"
#include "velmo/task_list_shared/providers/search_notes_match.h"
#include "velmo/task_list_shared/providers/task_list_reveal_requests.h"

namespace velmo {
namespace {

// A reveal of task t1 that targets the Today route.
const TaskListReveal kRevealInToday{"/today", SystemTaskListSource{SystemTaskListId::today}, TaskListRevealTask{"t1"}};

TEST(TaskListRevealRequestsTest, ARevealWaitsAtItsOriginAndIsTakenOnceByItsList) {
  TaskListRevealRequests requests;
  // Requested while on /inbox, so it waits until the route reaches /today.
  requests.request(kRevealInToday, "/inbox");
  EXPECT_EQ(requests.take(SystemTaskListSource{SystemTaskListId::today}), std::nullopt);
  // A change to the origin route keeps the request pending.
  requests.routeChanged("/inbox");  // the router has not moved yet
  ASSERT_TRUE(requests.state());
  requests.routeChanged("/today");
  // Only the list whose source matches may take it.
  EXPECT_EQ(requests.take(InboxTaskListSource{}), std::nullopt);
  EXPECT_EQ(requests.take(SystemTaskListSource{SystemTaskListId::today}), kRevealInToday);
  // A taken reveal is gone, so a second take gets nothing.
  EXPECT_EQ(requests.take(SystemTaskListSource{SystemTaskListId::today}), std::nullopt);
  requests.routeChanged("/anytime");
  // Leaving for an unrelated route drops the reveal, and returning to /today does not restore it.
  EXPECT_FALSE(requests.state());
  requests.routeChanged("/today");
  EXPECT_EQ(requests.take(SystemTaskListSource{SystemTaskListId::today}), std::nullopt);
}

TEST(TaskListRevealRequestsTest, EqualRevealsAreTwoRequestsAndLeavingBeforeArrivalDropsOne) {
  TaskListRevealRequests requests;
  // The current route already matches, so the reveal can be taken at once.
  requests.request(kRevealInToday, "/today");  // already there
  EXPECT_TRUE(requests.take(SystemTaskListSource{SystemTaskListId::today}));
  // An equal request made after the first was taken counts as a new one.
  requests.request(kRevealInToday, "/today");
  EXPECT_TRUE(requests.take(SystemTaskListSource{SystemTaskListId::today}));
  requests.request(kRevealInToday, "/inbox");
  // A route that is neither origin nor target drops the pending reveal.
  requests.routeChanged("/someday");
  EXPECT_FALSE(requests.state());
}

TEST(TaskListRevealRequestsTest, RouteIdsAreEncodedAndComparedDecoded) {
  EXPECT_EQ(projectRevealLocation("0190a7e2-7c1d-7000-8000-000000000001"), "/projects/0190a7e2-7c1d-7000-8000-000000000001");
  // Reserved characters are percent-encoded; a bare ".." has its dots encoded too, so the id
  // cannot form a parent-path segment.
  EXPECT_EQ(areaRevealLocation("../settings?x=1"), "/areas/..%2Fsettings%3Fx%3D1");
  EXPECT_EQ(areaRevealLocation(".."), "/areas/%2E%2E");
  TaskListRevealRequests requests;
  const TaskListReveal reveal{areaRevealLocation("a b"), AreaTaskListSource{"a b"}, TaskListRevealProjectSection{"s"}};
  requests.request(reveal, "/inbox");
  // The router reports the decoded path, which still matches the encoded location.
  requests.routeChanged("/areas/a b");
  EXPECT_EQ(requests.take(AreaTaskListSource{"a b"}), reveal);
  EXPECT_TRUE(reveal.withEditorOpen().openEditor);
  // withEditorOpen returns a copy with openEditor set, which no longer compares equal.
  EXPECT_NE(reveal.withEditorOpen(), reveal);
}

TEST(SearchNotesMatchTest, RowTextsMatchFoldedAndBlankQueriesMatchNothing) {
  // Matching folds case and accents, and any of the optional texts can match as well as the last
  // one.
  EXPECT_TRUE(rowTextMatches("CAFE", {}, std::nullopt, "Café plans"));
  EXPECT_TRUE(rowTextMatches("garden", {}, "Garden", "Buy seeds"));
  EXPECT_TRUE(rowTextMatches("urgent", {std::nullopt, "Urgent"}, std::nullopt, "Buy seeds"));
  EXPECT_FALSE(rowTextMatches("tax", {"home"}, "Garden", "Buy seeds"));
  // A blank query matches nothing, even against blank text.
  EXPECT_FALSE(rowTextMatches("  ", {}, std::nullopt, "  "));
  EXPECT_EQ(matchingNotesLine("anything", " "), std::nullopt);
}

TEST(SearchNotesMatchTest, TheFirstMatchingLineIsCutSoItsMatchShows) {
  const std::string pad60(60, 'a');
  const std::string pad61(61, 'a');
  struct Case {
    std::string notes;
    std::optional<std::string> excerpt;
  };
  // Splits on \r\n or \n and trims and collapses spaces in the first matching line; up to 60
  // characters before the match stay whole, beyond that the line becomes an ellipsis plus the 40
  // characters before the match.
  const std::vector<Case> cases{
      {"no\nmatch here", std::nullopt},
      {"first\r\n  the   KEY  line \nkey again", "the KEY line"},
      {pad60 + "key", pad60 + "key"},
      {pad61 + "key", "\u2026" + std::string(40, 'a') + "key"},
  };
  for (const auto& c : cases) EXPECT_EQ(matchingNotesLine(c.notes, "key"), c.excerpt) << c.notes;

  // A match only in what the preview hides comes from the raw line.
  const NotesPreviewNormalizer hidesLinks = [](std::string_view) { return std::optional<std::string>("link"); };
  // The normalized preview "link" lacks the query, so the raw line is returned.
  EXPECT_EQ(matchingNotesLine("see [link](https://key.example)", "key", hidesLinks), "see [link](https://key.example)");
}

TEST(SearchNotesMatchTest, AnExcerptNeverStartsInsideAGraphemeCluster) {
  // 61 code units: 19 letters, a family emoji of 11 units at offsets 19..29, then 31 letters.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  // A plain 40-unit cut would start at 61 − 40 = 21, inside the emoji, so the start moves back to
  // 19 and the whole emoji is kept.
  const std::string notes = std::string(19, 'x') + family + std::string(31, 'y') + "key";
  const auto excerpt = matchingNotesLine(notes, "key");
  ASSERT_TRUE(excerpt);
  EXPECT_EQ(*excerpt, "\u2026" + family + std::string(31, 'y') + "key");

  const std::u16string combining = u"abe\u0301\u0302z";  // e with two marks at 2..4
  // Offsets are a 0, b 1, e 2, marks 3 and 4, z 5, for a length of 6; inside the cluster the
  // boundary falls back to 2.
  EXPECT_EQ(graphemeBoundaryAtOrBefore(combining, 3), 2u);
  EXPECT_EQ(graphemeBoundaryAtOrBefore(combining, 4), 2u);
  // 5 already starts z, and 9 lies past the end and clamps to the length 6.
  EXPECT_EQ(graphemeBoundaryAtOrBefore(combining, 5), 5u);
  EXPECT_EQ(graphemeBoundaryAtOrBefore(combining, 9), 6u);
}

TEST(CompletionExitTimerTest, HeldRowsLeaveTwoAndAHalfSecondsAfterTheLastCompletion) {
  ManualScheduler scheduler;
  int exits = 0;
  CompletionExitTimer timer(scheduler, [&] { ++exits; });
  // Completions at 0 and 2000 ms restart the timer, so it fires at 4500 ms rather than 2500.
  timer.completed();
  scheduler.advanceBy(std::chrono::milliseconds{2000});
  timer.completed();
  scheduler.advanceBy(std::chrono::milliseconds{2499});
  EXPECT_EQ(exits, 0);
  scheduler.advanceBy(std::chrono::milliseconds{1});
  EXPECT_EQ(exits, 1);
  timer.completed();
  // Cancel drops the pending exit, so nothing fires later.
  timer.cancel();
  scheduler.advanceBy(std::chrono::seconds{5});
  EXPECT_EQ(exits, 1);
}

TEST(PendingProjectSectionCreationsTest, TheCountNeverGoesBelowZero) {
  PendingProjectSectionCreations creations;
  // Cancel at zero leaves the count at zero, so takeOne fails.
  creations.cancel();
  EXPECT_FALSE(creations.takeOne());
  creations.begin();
  creations.begin();
  // Two begins and one cancel leave one creation to take.
  creations.cancel();
  EXPECT_TRUE(creations.takeOne());
  EXPECT_FALSE(creations.takeOne());
  EXPECT_EQ(creations.count(), 0);
}

}  // namespace
}  // namespace velmo
