/*
 * Tests finding the hashtag at the caret, completing it from a choice, recognising a typed tag
 * token, and ordering tag suggestions.
 */
#include <gtest/gtest.h>

#include "velmo/task_editor/task_editor_hashtags.h"

namespace velmo {
namespace {

TEST(TitleHashtags, OnlyAfterABlankOrAtTheStart) {
  struct Case {
    std::u16string title;
    std::size_t caret;
    std::optional<TitleHashtag> hashtag;
  };
  // The range spans the whole word while the query stops at the caret: at caret 6 in "Buy #shop
  // milk", the range is 4..9 and the query is "s". A "#" preceded by a letter, or a caret outside
  // any tag, gives none.
  for (const auto& c : std::vector<Case>{
           {u"Buy #", 5, TitleHashtag{4, 5, u""}},
           {u"#sh", 3, TitleHashtag{0, 3, u"sh"}},
           {u"Buy #sh milk", 7, TitleHashtag{4, 7, u"sh"}},
           {u"Buy #shop milk", 6, TitleHashtag{4, 9, u"s"}},
           {u"Buy a#", 6, std::nullopt},
           {u"Buy #sh milk", 12, std::nullopt},
       }) {
    EXPECT_EQ(hashtagAtCaret(c.title, c.caret), c.hashtag);
  }
}

TEST(TitleHashtags, AChoiceCompletesTheTagAndPutsTheCaretAfterItsSpace) {
  // Range 4..7 becomes "#shopping " and the original " milk" follows, hence two spaces; the caret
  // is 4 + 10 = 14.
  const auto choice = applyHashtagChoice(u"Buy #sh milk", TitleHashtag{4, 7, u"sh"}, u"shopping");
  EXPECT_EQ(choice.title, u"Buy #shopping  milk");
  EXPECT_EQ(choice.caret, 14u);
}

TEST(TitleHashtags, ARecognisedTagDoesNotReopen) {
  ParsedTaskIntent intent;
  intent.tokens.push_back({TaskInputTokenKind::tag, 4, 9, u"#home"});
  // A hashtag overlapping a tag token's range 4..9 counts as recognised; one at 10..12 does not.
  EXPECT_TRUE(isRecognizedTagToken(intent, TitleHashtag{4, 9, u"ho"}));
  EXPECT_FALSE(isRecognizedTagToken(intent, TitleHashtag{10, 12, u"x"}));
}

TEST(TagMatching, PrefixesFirstThenContainingIgnoringCase) {
  // Prefix matches come first, then names containing the text in input order; "Errands" lacks "ho"
  // and is left out.
  EXPECT_EQ(tagNamesMatching({"Home", "Shopping", "phone", "Errands"}, "HO"),
            (std::vector<std::string>{"Home", "Shopping", "phone"}));
}

}  // namespace
}  // namespace velmo
