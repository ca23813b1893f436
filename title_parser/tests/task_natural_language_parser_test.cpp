/*
 * Exercises the whole parser. The fixed cases cover a full line read into a title, values and
 * spans; empty and blank lines; the reminder cue; a trailing "for"; overlap resolution; tag-name
 * uniqueness; ignored tokens; and UTF-16 offsets. A seeded sweep over stitched lines checks
 * properties that must hold for any input. The last test checks the text forms and hash of a
 * token.
 */
#include "velmo/title_parser/task_natural_language_parser.h"

#include <gtest/gtest.h>

#include <random>

#include "candidate_resolution.h"
#include "title_parser_test_support.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo::testing {
namespace {

using Kind = TaskInputTokenKind;

TEST(TaskNaturalLanguageParser, ReadsALineIntoTitleValuesAndSpans) {
  // Offsets count from the start of the line. "Call the bank " is 14 units, so "tomorrow at 9am"
  // takes [14, 29), "#finance" [30, 38) and "+Admin" [39, 45).
  const auto intent = parseLine(u"Call the bank tomorrow at 9am #finance +Admin",
                                contextAt(at(kWednesday), {u"Admin"}, {}, {u"finance"}));
  EXPECT_EQ(intent.title, u"Call the bank");
  EXPECT_EQ(intent.when, OptionalTaskWhen(onDay(plusDays(kWednesday, 1), TaskWhenSlot::morning)));
  EXPECT_EQ(intent.reminderTime, 9h);
  EXPECT_EQ(intent.tagNames, std::vector<std::u16string>{u"finance"});
  EXPECT_EQ(intent.destinationName, u"Admin");
  ASSERT_EQ(intent.tokens.size(), 3u);
  EXPECT_EQ(intent.tokens[0], (TaskInputToken{Kind::when, 14, 29, u"tomorrow at 9am", TaskWhenSlot::morning, 9h, {}}));
  EXPECT_EQ(intent.tokens[1], (TaskInputToken{Kind::tag, 30, 38, u"#finance", {}, {}, {}}));
  EXPECT_EQ(intent.tokens[2], (TaskInputToken{Kind::destination, 39, 45, u"+Admin", {}, {}, {}}));
}

TEST(TaskNaturalLanguageParser, LinesWithNothingOrOnlyPhrases) {
  const auto empty = parseLine(u"");
  EXPECT_EQ(empty.title, u"");
  EXPECT_FALSE(empty.when);
  EXPECT_TRUE(empty.tokens.empty());

  const auto onlyDate = parseLine(u"tomorrow");
  EXPECT_EQ(onlyDate.title, u"");
  EXPECT_EQ(onlyDate.when, OptionalTaskWhen(onDay(plusDays(kWednesday, 1))));

  // Leading, trailing and inner runs of blanks, tabs and the ideographic space collapse to single
  // spaces, and "soon-ish" is not read as a date.
  const auto blanks = parseLine(u"  Buy\t milk \u3000 soon-ish  ");
  EXPECT_EQ(blanks.title, u"Buy milk soon-ish");
}

TEST(TaskNaturalLanguageParser, TheReminderCueGoesOnlyWithADate) {
  struct Case {
    std::u16string line;
    std::u16string title;
  };
  // "Remind me to", "remind me" and "Reminder:" are stripped only when a When is found, so a
  // deadline alone keeps them. "Remind me together" strips only "Remind me", and "meeting" is not
  // "me".
  const std::vector<Case> cases{
      {u"Remind me to call Anna", u"Remind me to call Anna"},
      {u"Remind me to call Anna tomorrow at 5pm", u"call Anna"},
      {u"remind me call Anna tomorrow", u"call Anna"},
      {u"Reminder: call Anna tomorrow", u"call Anna"},
      {u"Remind me to call Anna by Friday", u"Remind me to call Anna"},  // a deadline is no When
      // The cue's words end where a word ends.
      {u"Remind me together with Bob tomorrow", u"together with Bob"},
      {u"Remind meeting notes tomorrow", u"Remind meeting notes"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseLine(c.line).title, c.title) << toUtf8(c.line);
}

TEST(TaskNaturalLanguageParser, ATrailingForIsTakenIntoTheDate) {
  const auto gift = parseLine(u"Buy a gift for tomorrow");
  EXPECT_EQ(gift.title, u"Buy a gift");
  EXPECT_EQ(tokenTexts(gift), std::vector<std::u16string>{u"for tomorrow"});

  // Only a date that nothing but punctuation and other spans follows.
  const auto followed = parseLine(u"Buy a gift for tomorrow #x and wrap it", contextAt(at(kWednesday), {}, {}, {u"x"}));
  EXPECT_EQ(tokenTexts(followed), (std::vector<std::u16string>{u"tomorrow", u"#x"}));
  const auto punctuated = parseLine(u"Buy a gift for tomorrow #x!", contextAt(at(kWednesday), {}, {}, {u"x"}));
  EXPECT_EQ(tokenTexts(punctuated), (std::vector<std::u16string>{u"for tomorrow", u"#x"}));

  // Never at the start of the line.
  const auto first = parseLine(u"for tomorrow");
  EXPECT_EQ(tokenTexts(first), std::vector<std::u16string>{u"tomorrow"});
  EXPECT_EQ(first.title, u"for");
}

TEST(TaskNaturalLanguageParser, OverlapsKeepTheLongerSpanThenTheFirstRecognised) {
  // "#work" and "#work-life" start together: the longer one stays.
  const auto longer = parseLine(u"Plan #work-life", contextAt(at(kWednesday), {}, {}, {u"work", u"work-life"}));
  EXPECT_EQ(longer.tagNames, std::vector<std::u16string>{u"work-life"});
  EXPECT_EQ(tokenTexts(longer), std::vector<std::u16string>{u"#work-life"});

  // A project and an area of the same name: the project is recognised first.
  const auto same = parseLine(u"File it +Home", contextAt(at(kWednesday), {u"home"}, {u"Home"}));
  EXPECT_EQ(same.destinationName, u"home");
}

TEST(RemoveOverlaps, KeepsTheLeftmostLongestSpanAndOnEqualSpansTheFirstRecognised) {
  using title_parser_detail::RecognizedToken;
  const auto candidate = [](Kind kind, std::size_t start, std::size_t end) {
    RecognizedToken token;
    token.kind = kind;
    token.start = start;
    token.end = end;
    return token;
  };
  // Trace: when and recurrence share [0, 8), and when came first. Destination [3, 12) overlaps
  // when and loses. Section [8, 10) and deadline [8, 14) start together, and deadline is longer.
  // The tag is untouched. The result is ordered by start even though the tag came first.
  const auto kept = title_parser_detail::removeOverlaps({
      candidate(Kind::tag, 20, 25),
      candidate(Kind::when, 0, 8),
      candidate(Kind::recurrence, 0, 8),
      candidate(Kind::destination, 3, 12),
      candidate(Kind::section, 8, 10),
      candidate(Kind::deadline, 8, 14),
  });
  std::vector<std::pair<Kind, std::size_t>> spans;
  for (const RecognizedToken& token : kept) spans.emplace_back(token.kind, token.start);
  EXPECT_EQ(spans, (std::vector<std::pair<Kind, std::size_t>>{{Kind::when, 0}, {Kind::deadline, 8}, {Kind::tag, 20}}));
}

TEST(TaskNaturalLanguageParser, TagNamesAreUniqueIgnoringCaseButEveryTagSpanIsKept) {
  // Both spans are removed from the title, but "Work" is listed once, in the context's spelling.
  const auto intent = parseLine(u"#Work plan #work", contextAt(at(kWednesday), {}, {}, {u"Work"}));
  EXPECT_EQ(intent.tagNames, std::vector<std::u16string>{u"Work"});
  EXPECT_EQ(tokenKinds(intent), (std::vector<Kind>{Kind::tag, Kind::tag}));
  EXPECT_EQ(intent.title, u"plan");
}

TEST(TaskNaturalLanguageParser, AnIgnoredTokenClaimsTheNearestSpanOfItsKindAndText) {
  const auto context = contextAt(at(kWednesday), {}, {}, {u"home"});
  const std::u16string line = u"#home then #HOME";
  // Nearest to the old start 10 is the second occurrence (start 11).
  const auto second = parseLine(line, context, {TaskInputToken{Kind::tag, 10, 15, u"#Home", {}, {}, {}}});
  EXPECT_EQ(tokenTexts(second), std::vector<std::u16string>{u"#home"});
  EXPECT_EQ(second.title, u"then #HOME");

  // Equal distance: the earlier span.
  const auto tie = parseLine(u"#home #home", context, {TaskInputToken{Kind::tag, 3, 8, u"#home", {}, {}, {}}});
  ASSERT_EQ(tie.tokens.size(), 1u);
  EXPECT_EQ(tie.tokens[0].start, 6u);

  // Another kind or text claims nothing; two ignored tokens claim two spans.
  EXPECT_EQ(parseLine(line, context, {TaskInputToken{Kind::destination, 0, 5, u"#home", {}, {}, {}}}).tokens.size(), 2u);
  const auto both = parseLine(line, context,
                              {TaskInputToken{Kind::tag, 0, 5, u"#home", {}, {}, {}},
                               TaskInputToken{Kind::tag, 0, 5, u"#home", {}, {}, {}}});
  EXPECT_TRUE(both.tokens.empty());
  EXPECT_EQ(both.title, line);
}

TEST(TaskNaturalLanguageParser, IgnoringASpanDoesNotBringBackTheShorterOneItBeat) {
  const auto context = contextAt(at(kWednesday), {}, {}, {u"work", u"work-life"});
  // The ignored "#work-life" is dropped, and "#work", which had already lost the overlap, does not
  // return.
  const auto intent =
      parseLine(u"Plan #work-life", context, {TaskInputToken{Kind::tag, 5, 15, u"#work-life", {}, {}, {}}});
  EXPECT_TRUE(intent.tokens.empty());
  EXPECT_TRUE(intent.tagNames.empty());
  EXPECT_EQ(intent.title, u"Plan #work-life");
}

TEST(TaskNaturalLanguageParser, SpansCountUtf16CodeUnitsThroughAccentsEmojiAndLoneSurrogates) {
  const auto context = contextAt(at(kWednesday), {u"Café"}, {}, {u"fün"});
  // "🎉" is two code units, "é" one.
  const std::u16string line = u"🎉 Fête tomorrow #fün +café \xD800 done";
  const auto intent = parseLine(line, context);
  ASSERT_EQ(intent.tokens.size(), 3u);
  for (const TaskInputToken& token : intent.tokens) {
    EXPECT_EQ(line.substr(token.start, token.end - token.start), token.text);
  }
  EXPECT_EQ(intent.tokens[0].start, 8u);
  EXPECT_EQ(intent.title, u"🎉 Fête \xD800 done");
}

// Lines stitched at random from phrase pieces, odd characters and blanks.
std::vector<std::u16string> stitchedLines() {
  const std::vector<std::u16string> pieces{
      u"#a", u"#ab", u"#deep work", u"+Work", u"+Home Office", u"/Planning", u"/a", u" in ", u"into ", u"Life",
      u"tomorrow", u" at 9am", u"every ", u"Monday", u" and ", u"weekly", u"daily", u"someday", u"for ", u"by ",
      u"next ", u"Friday", u"in 2 hours", u"remind me to ", u"İ", u"🎉", u"\xD800", u"\xDC00", u"𝐀", u"é", u"  ",
      u"\t", u".", u")", u"#", u"+", u"/", u"x"};
  // A fixed seed keeps the same lines on every run.
  std::mt19937 random(20260610);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  // From 0 to 14 pieces per line, so empty lines occur too.
  std::uniform_int_distribution<int> count(0, 14);
  // The first line has 300 "#" and 200 blanks before "in Work", testing long runs of symbols and
  // blanks.
  std::vector<std::u16string> lines{std::u16string(300, u'#') + u"a " + std::u16string(200, u' ') + u"in Work"};
  for (int i = 0; i < 400; ++i) {
    std::u16string line;
    for (int k = count(random); k > 0; --k) line += pieces[pick(random)];
    lines.push_back(std::move(line));
  }
  return lines;
}

TEST(TaskNaturalLanguageParser, TokensAreOrderedApartAndTheTitleIsTidyForAnyLine) {
  const auto context = contextAt(at(kWednesday), {u"Work", u"Home Office"}, {u"Life"}, {u"a", u"ab", u"deep work"},
                                 {u"Planning", u"a"});
  for (const std::u16string& line : stitchedLines()) {
    SCOPED_TRACE(toUtf8(line));
    const auto intent = parseLine(line, context);
    // Each span must be non-empty, lie within the line, equal its text, and end no later than the
    // next span starts.
    for (std::size_t i = 0; i < intent.tokens.size(); ++i) {
      const TaskInputToken& token = intent.tokens[i];
      ASSERT_LT(token.start, token.end);
      ASSERT_LE(token.end, line.size());
      EXPECT_EQ(line.substr(token.start, token.end - token.start), token.text);
      if (i > 0) {
        EXPECT_LE(intent.tokens[i - 1].end, token.start);
      }
    }
    // The title has no doubled space and no space at either end.
    EXPECT_EQ(intent.title.find(u"  "), std::u16string::npos);
    EXPECT_FALSE(!intent.title.empty() && (intent.title.front() == u' ' || intent.title.back() == u' '));
    // Its own tokens, ignored, leave the line as it is.
    const auto ignored = parseLine(line, context, intent.tokens);
    EXPECT_TRUE(ignored.tokens.empty());
  }
}

TEST(TaskInputToken, TextFormsNameTheKind) {
  EXPECT_EQ(toString(TaskInputTokenKind::recurrence), "TaskInputTokenKind.recurrence");
  const TaskInputToken token{Kind::when, 0, 8, u"tomorrow", TaskWhenSlot::evening, 19h + 30min, {}};
  EXPECT_EQ(toString(token),
            "TaskInputToken(TaskInputTokenKind.when, [0, 8), \"tomorrow\", slot: TaskWhenSlot.evening, "
            "reminderTime: 19:30, rule: none)");
  // A copy hashes the same as the original.
  EXPECT_EQ(std::hash<TaskInputToken>{}(token), std::hash<TaskInputToken>{}(TaskInputToken(token)));
}

}  // namespace
}  // namespace velmo::testing
