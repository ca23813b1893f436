#include "velmo/search_text/search_folding.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

struct FoldCase {
  std::u16string input;
  std::u16string folded;
};

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, FoldsLikeTheSearchComparesAndAgreesWithItsOffsetForm) {
  const auto& [input, folded] = GetParam();
  EXPECT_EQ(foldSearchText(input), folded);
  const FoldedText withOffsets = fold(input);
  EXPECT_EQ(withOffsets.text, folded);
  EXPECT_EQ(withOffsets.starts.size(), folded.size());
  EXPECT_EQ(withOffsets.ends.size(), folded.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FoldTest,
    ::testing::Values(FoldCase{u"Hello World", u"hello world"}, FoldCase{u"Café", u"cafe"}, FoldCase{u"CAFÉ", u"cafe"},
                      FoldCase{u"Cafe\u0301", u"cafe"}, FoldCase{u"ÉCOLE", u"ecole"},
                      FoldCase{u"ß æ ø Æ", u"ß æ ø æ"},             // no single-letter decomposition
                      FoldCase{u"й Й が", u"й й が"},                 // the mark makes another letter
                      FoldCase{u"\u0301abc", u"abc"},                // a leading mark vanishes
                      FoldCase{u"Ǖ", u"u"},                         // two marks on one base
                      FoldCase{u"한글", u"한글"},                      // Hangul decomposes into letters, not marks
                      FoldCase{u"a\U0001F600B", u"a\U0001F600b"},
                      FoldCase{u"x\xD800y", u"x\xD800y"},           // a lone surrogate is kept, not refused
                      FoldCase{u"", u""}));

TEST(SearchFoldingTest, OffsetsLeadBackToTheTextAsTyped) {
  // A decomposed accent joins its letter: the folded "e" covers both units.
  const FoldedText decomposed = fold(u"Cafe\u0301!");
  EXPECT_EQ(decomposed.text, u"cafe!");
  EXPECT_EQ(decomposed.starts, (std::vector<std::size_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(decomposed.ends, (std::vector<std::size_t>{1, 2, 3, 5, 6}));

  // Both code units of an emoji map back to the whole character.
  const FoldedText emoji = fold(u"a\U0001F600");
  EXPECT_EQ(emoji.starts, (std::vector<std::size_t>{0, 1, 1}));
  EXPECT_EQ(emoji.ends, (std::vector<std::size_t>{1, 3, 3}));

  // A vanished cluster widens the unit before it; at the start it widens nothing.
  EXPECT_EQ(fold(u"\u0301a").ends, (std::vector<std::size_t>{2}));
  EXPECT_EQ(fold(u"\u0301a").starts, (std::vector<std::size_t>{1}));
}

TEST(SearchFoldingTest, MatchesMapToRangesOfTheTypedText) {
  EXPECT_EQ(findSearchMatches(u"Cafe\u0301 time", u"cafe"), (std::vector<SearchMatchRange>{{0, 5}}));
  EXPECT_EQ(findSearchMatches(u"Big CAFÉ, small café", u"  CAFE "),
            (std::vector<SearchMatchRange>{{4, 8}, {16, 20}}));
  EXPECT_EQ(findSearchMatches(u"aaa", u"aa"), (std::vector<SearchMatchRange>{{0, 2}}));
  EXPECT_TRUE(findSearchMatches(u"anything", u"   ").empty());
  EXPECT_TRUE(findSearchMatches(u"anything", u"\u0301").empty());
}

TEST(SearchFoldingTest, ContainsFoldedComparesTheFoldedText) {
  EXPECT_FALSE(containsFolded(std::optional<std::u16string>(), u"x"));
  EXPECT_TRUE(containsFolded(std::optional<std::u16string>(u"Crème BRÛLÉE"), u"creme brulee"));
  EXPECT_FALSE(containsFolded(std::optional<std::string>(), "x"));
  EXPECT_TRUE(containsFolded(std::optional<std::string>("Crème BRÛLÉE"), "brulee"));
  EXPECT_FALSE(containsFolded(std::optional<std::string>("Crème"), "crema"));
}

TEST(SearchFoldingTest, Utf8FormFoldsTheSameAndSurvivesBrokenBytes) {
  EXPECT_EQ(foldSearchText(std::string_view("Über CAFÉ")), "uber cafe");
  EXPECT_EQ(foldSearchText(std::string_view("PLAIN Ascii")), "plain ascii");
  EXPECT_EQ(foldSearchText(std::string_view("A\xff\xfe" "B")), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace velmo
