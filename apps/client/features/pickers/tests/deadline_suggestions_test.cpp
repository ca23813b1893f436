/*
 * Checks deadlineSuggestions against a fixed Monday: weekday words list the coming matches, date
 * phrases give one labelled day, clear words give a clear, "someday" gives nothing, and an empty
 * or blank query chooses the calendar's day.
 */
#include "velmo/pickers/deadline_suggestions.h"

#include <gtest/gtest.h>

#include "velmo/pickers/task_date_query_parser.h"
#include "velmo/pickers/tags_picker_options.h"

namespace velmo {
namespace {

using namespace std::chrono;

// 9 March 2026 is a Monday, so relative labels such as "In 2 days" stay fixed.
constexpr CalendarDay kMonday = 2026y / March / 9;

TEST(DeadlineSuggestions, QueriesGiveDatesOrClear) {
  const auto wednesdays = deadlineSuggestions(u"wed", std::nullopt, kMonday);
  std::vector<std::string> labels;
  for (const auto& suggestion : wednesdays.suggestions) labels.push_back(suggestion.label);
  // From Monday 9 March, "wed" lists the next three Wednesdays. The first, 11 March, is two days
  // away.
  EXPECT_EQ(labels, (std::vector<std::string>{"Wed, Mar 11", "Wed, Mar 18", "Wed, Mar 25"}));
  EXPECT_EQ(wednesdays.suggestions.front().trailingLabel, "In 2 days");
  // steppedTagsHighlight(2, 1, 3) wraps to index 0, so activation picks the first Wednesday.
  EXPECT_EQ(activateDeadline(wednesdays, steppedTagsHighlight(2, 1, 3)),
            DeadlineActivation{DeadlineChosen{2026y / March / 11}});

  const auto tomorrow = deadlineSuggestions(u" tomorrow evening ", std::nullopt, kMonday);
  ASSERT_EQ(tomorrow.suggestions.size(), 1u);
  EXPECT_EQ(tomorrow.suggestions[0].label, "Tuesday, March 10, 2026  \u2022  Tomorrow");
  // A bare day number is read as that day of the current month: 15 gives 15 March.
  EXPECT_EQ(deadlineSuggestions(u"15", std::nullopt, kMonday).suggestions[0].label, "15 March, 2026");

  const auto clear = deadlineSuggestions(u"none", std::nullopt, kMonday);
  EXPECT_EQ(activateDeadline(clear, 0), DeadlineActivation{DeadlineCleared{}});
  const auto someday = deadlineSuggestions(u"someday", std::nullopt, kMonday);
  EXPECT_TRUE(someday.suggestions.empty());
  // With no suggestions, activation returns a default-constructed activation.
  EXPECT_EQ(activateDeadline(someday, 0), DeadlineActivation{});
}

TEST(DeadlineSuggestions, AnEmptyQueryChoosesTheCalendarsDay) {
  const auto withDeadline = deadlineSuggestions(u"", 2026y / April / 2, kMonday);
  EXPECT_TRUE(withDeadline.showsCalendar);
  EXPECT_EQ(activateDeadline(withDeadline, 0), DeadlineActivation{DeadlineChosen{2026y / April / 2}});
  // A query of only spaces counts as empty, so with no deadline the calendar's day is today.
  EXPECT_EQ(activateDeadline(deadlineSuggestions(u"  ", std::nullopt, kMonday), 0),
            DeadlineActivation{DeadlineChosen{kMonday}});
}

}  // namespace
}  // namespace velmo
