/*
 * Checks recognition of tags after "#", destinations after "+", "in" or "into", and sections after
 * "/", against the names of a fixed context. The cases look at which spans are kept, where they
 * start, and which names they resolve to, including word boundaries, multi-word names, case
 * folding and blank names.
 */
#include <gtest/gtest.h>

#include "title_parser_test_support.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo::testing {
namespace {

using Kind = TaskInputTokenKind;

// The lists are projects, areas, tags and sections, in that order. "Home Office" and "Deep Work"
// test names made of two words.
TaskParserContext namesContext() {
  return contextAt(at(kWednesday), {u"Groceries", u"Work", u"Home Office"}, {u"Life"},
                   {u"urgent", u"Deep Work", u"izmir"}, {u"Planning"});
}

struct NameCase {
  std::u16string line;
  std::vector<std::u16string> spans;  // the kept spans, in order
};

// A letter or "_" on either side blocks a match, including accented and non-BMP letters, while
// punctuation and emoji do not. A two-word name matches with a blank, a hyphen, an underscore or
// nothing between its words.
TEST(NamePhrases, SymbolsNeedAKnownNameBetweenWordBoundaries) {
  for (const NameCase& c : std::vector<NameCase>{
           {u"Call #urgent", {u"#urgent"}},
           {u"Call #URGENT!", {u"#URGENT"}},
           {u"Call #newtag", {}},
           {u"Call a#urgent", {}},
           {u"Call #urgently", {}},
           {u"Call (#urgent)", {u"#urgent"}},
           {u"Call #urgent_", {}},
           {u"Call é#urgent", {}},
           {u"Call #urgent\u00e9", {}},
           {u"Call 𝐀#urgent", {}},  // a letter outside the BMP
           {u"Call 🎉#urgent🎉", {u"#urgent"}},
           {u"Focus #deep work #deepwork #Deep-Work #deep_work", {u"#deep work", u"#deepwork", u"#Deep-Work", u"#deep_work"}},
           {u"Move +Home Office", {u"+Home Office"}},
           {u"Move +home-office and +homeoffice", {u"+home-office", u"+homeoffice"}},
       }) {
    EXPECT_EQ(tokenTexts(parseLine(c.line, namesContext())), c.spans) << toUtf8(c.line);
  }
}

TEST(NamePhrases, SpansAfterADottedCapitalIStayOnTheirText) {
  // Full lower-casing turns "İ" into two code units; the spans must not move.
  const std::u16string line = u"İİ İstanbul trip #urgent +Work #İZMİR";
  const auto intent = parseLine(line, namesContext());
  ASSERT_EQ(tokenTexts(intent), (std::vector<std::u16string>{u"#urgent", u"+Work", u"#İZMİR"}));
  EXPECT_EQ(intent.tokens[0].start, 17u);
  // Tag names take the context's spelling, so "#İZMİR" gives "izmir".
  EXPECT_EQ(intent.tagNames, (std::vector<std::u16string>{u"urgent", u"izmir"}));
  EXPECT_EQ(intent.title, u"İİ İstanbul trip");
}

TEST(NamePhrases, InAndIntoIntroduceADestination) {
  const auto intent = parseLine(u"Buy milk in Groceries", namesContext());
  EXPECT_EQ(intent.destinationName, u"Groceries");
  EXPECT_EQ(intent.title, u"Buy milk");
  EXPECT_EQ(tokenTexts(intent), std::vector<std::u16string>{u"in Groceries"});

  // After "in" or "into" the name must end where a word ends. Its words may be split by several
  // blanks or a tab, yet "into HomeOffice" finds nothing, and the trailing full stop stays outside
  // the span.
  for (const NameCase& c : std::vector<NameCase>{
           {u"Buy milk in Groceriesx", {}},
           {u"Buy milk within Groceries", {}},
           {u"Put it INTO  home\toffice.", {u"INTO  home\toffice"}},
           {u"Put it into HomeOffice", {}},
           {u"Put it in Life, then in Work", {u"in Life", u"in Work"}},
           {u"Put it in Groceries\u00e9", {}},
       }) {
    EXPECT_EQ(tokenTexts(parseLine(c.line, namesContext())), c.spans) << toUtf8(c.line);
  }
}

TEST(NamePhrases, ASectionFollowsASlashAtAWordBoundaryOrRightAfterADestination) {
  const auto plus = parseLine(u"Draft +Work/Planning", namesContext());
  EXPECT_EQ(plus.destinationName, u"Work");
  EXPECT_EQ(plus.sectionName, u"Planning");
  EXPECT_EQ(tokenKinds(plus), (std::vector<Kind>{Kind::destination, Kind::section}));

  // After "in Work" the section is its own span starting at the slash, and it resolves to the
  // context's "Planning".
  const auto in = parseLine(u"Draft in Work/planning", namesContext());
  EXPECT_EQ(tokenTexts(in), (std::vector<std::u16string>{u"in Work", u"/planning"}));
  EXPECT_EQ(in.sectionName, u"Planning");

  EXPECT_EQ(parseLine(u"/Planning the trip", namesContext()).sectionName, u"Planning");
  // In "abc/planning" the slash sits inside a word, so no section is found.
  EXPECT_FALSE(parseLine(u"Draft abc/planning", namesContext()).sectionName);
}

TEST(NamePhrases, BlankNamesAreNeverRecognised) {
  // Blank and all-space names in every list must match nothing.
  const auto context = contextAt(at(kWednesday), {u""}, {u"  "}, {u"", u" "}, {u""});
  const auto intent = parseLine(u"Odd # + / in  #  line", context);
  EXPECT_TRUE(intent.tokens.empty());
  // Even with no tokens the title is tidied, so the double blank after "in" becomes one.
  EXPECT_EQ(intent.title, u"Odd # + / in # line");
}

}  // namespace
}  // namespace velmo::testing
