#include "velmo/title_parser/task_input_token_spans.h"

#include <gtest/gtest.h>

#include "velmo/utf16_text/utf8.h"

namespace velmo {
namespace {

// "Call #home tomorrow": a tag at [5, 10) and a When at [11, 19).
const std::u16string kText = u"Call #home tomorrow";
const TaskInputToken kTag{TaskInputTokenKind::tag, 5, 10, u"#home", {}, {}, {}};
const TaskInputToken kWhen{TaskInputTokenKind::when, 11, 19, u"tomorrow", TaskWhenSlot::day, {}, {}};

struct EditCase {
  std::u16string newText;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // of the kept tokens, in order
};

TEST(RemapTaskInputTokenSpans, TokensFollowTheEditOrAreDroppedWhenItTouchesThem) {
  for (const EditCase& c : std::vector<EditCase>{
           {u"Call  #home tomorrow", {{6, 11}, {12, 20}}},     // typed before the tag
           {u"Call #homes tomorrow", {{5, 10}, {12, 20}}},     // typed right after the tag
           {u"Call #hxome tomorrow", {{12, 20}}},              // typed inside the tag
           {u"Call#home tomorrow", {{4, 9}, {10, 18}}},        // deleted just before the tag
           {u"Call #home", {{5, 10}}},                         // the When deleted
           {u"🎉Call #home tomorrow", {{7, 12}, {13, 21}}},    // two code units before both
           {u"xyz", {}},                                       // replaced whole
       }) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const TaskInputToken& token : remapTaskInputTokenSpans(c.newText, {kTag, kWhen}, kText)) {
      spans.emplace_back(token.start, token.end);
    }
    EXPECT_EQ(spans, c.spans) << toUtf8(c.newText);
  }
}

TEST(RemapTaskInputTokenSpans, AMovedTokenKeepsEverythingButItsOffsets) {
  const auto moved = remapTaskInputTokenSpans(u"Now call #home tomorrow", {kWhen, kTag}, kText);
  ASSERT_EQ(moved.size(), 2u);
  TaskInputToken expected = kWhen;
  expected.start = 15;
  expected.end = 23;
  EXPECT_EQ(moved[0], expected);
  EXPECT_EQ(moved[1].text, u"#home");
}

TEST(RemapTaskInputTokenSpans, EqualTextsGiveAnEqualList) {
  const std::vector<TaskInputToken> tokens{kTag, kWhen};
  EXPECT_EQ(remapTaskInputTokenSpans(kText, tokens, kText), tokens);
}

}  // namespace
}  // namespace velmo
