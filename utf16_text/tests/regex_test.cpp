/*
 * Checks the regex wrapper and the UTF-8 conversions against the ECMAScript conventions the header
 * describes.
 */
#include "velmo/utf16_text/regex.h"

#include <gtest/gtest.h>

#include "velmo/utf16_text/utf8.h"

namespace velmo {
namespace {

TEST(Regex, BlankClassesIncludeUnicodeSpacesAndDollarIsTheEnd) {
  const Regex blank(u"^a\\s+b$");
  EXPECT_TRUE(blank.test(u"a\u00a0\u3000b"));
  // This fails because `$` matches only at the very end of the text, not before a final newline.
  EXPECT_FALSE(blank.test(u"a b\n"));
  const Regex word(u"\\w+");
  EXPECT_FALSE(word.test(u"\u00e9\u0660"));  // \w stays ASCII
}

TEST(Regex, SearchAllWalksEveryMatchAndMovesPastEmptyOnes) {
  const Regex word(u"\\b[a-z]*");
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const RegexMatch& match : searchAll(word, u"ab cd")) spans.emplace_back(match.start(), match.end());
  // `\b[a-z]*` also matches empty text at each word end, so searchAll records 2–2 and 5–5 and then
  // steps past them.
  EXPECT_EQ(spans, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 2}, {3, 5}, {5, 5}}));
}

TEST(Regex, SearchFromSeesTheTextBeforeItsStart) {
  const Regex afterSpace(u"(?<=\\s)x");
  // Starting at 2, the look-behind can still see the space at index 1.
  const auto match = afterSpace.searchFrom(u"a x", 2);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->start(), 2u);
  EXPECT_FALSE(afterSpace.searchFrom(u"a x", 3));
}

TEST(Utf8, UnpairedSurrogatesAndBrokenSequencesBecomeReplacementCharacters) {
  EXPECT_EQ(toUtf8(u"a\U0001F600\xD800"), "a\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_EQ(fromUtf8("\xC3\xA9\xFF"), u"\u00E9\uFFFD");
}

}  // namespace
}  // namespace velmo
