/*
 * Tests the notes editor's markdown helpers: continuing lists on Enter, toggling wraps, line
 * prefixes, task boxes and indentation, and inserting links. Each edit gives the new text and the
 * selection after it.
 */
#include <gtest/gtest.h>

#include "velmo/task_editor/task_editor_markdown_edits.h"

namespace velmo {
namespace {

using Edit = TaskEditorMarkdownEdit;

TEST(MarkdownLists, EnterContinuesOrEndsTheList) {
  struct Case {
    std::u16string text;
    std::size_t caret;
    std::optional<Edit> edit;
  };
  // "  3) eggs" continues with "\n  4) ", so the caret is 9 + 6 = 15. An empty "- " item ends the
  // list by removing its marker. A task item continues as a plain "- ". Splitting inside "* one
  // two" keeps the space before "two". A number that cannot be incremented gives no edit.
  for (const auto& c : std::vector<Case>{
           {u"- milk", 6, Edit{u"- milk\n- ", 9, 9}},
           {u"  3) eggs", 9, Edit{u"  3) eggs\n  4) ", 15, 15}},
           {u"- milk\n- ", 9, Edit{u"- milk\n", 7, 7}},
           {u"- [ ] call", 10, Edit{u"- [ ] call\n- ", 13, 13}},
           {u"- [ ] ", 6, Edit{u"- [ ] \n- ", 9, 9}},
           {u"* one two", 5, Edit{u"* one\n*  two", 8, 8}},
           {u"plain", 5, std::nullopt},
           {u"18446744073709551615. big", 25, std::nullopt},
           {u"99999999999999999999. big", 25, std::nullopt},
       }) {
    EXPECT_EQ(continueMarkdownList(c.text, c.caret, c.caret), c.edit) << std::string(c.text.begin(), c.text.end());
  }
  // A non-empty selection never continues the list.
  EXPECT_FALSE(continueMarkdownList(u"- milk", 2, 4));
}

TEST(MarkdownWraps, AddAndTakeAwayMarkers) {
  // With no selection, both markers are inserted and the caret sits between them, at 3.
  EXPECT_EQ(toggleMarkdownWrap(u"ab", 1, 1, u"**", u"**"), (Edit{u"a****b", 3, 3}));
  // Markers right around the selection "b" are removed, and the selection shifts left by two.
  EXPECT_EQ(toggleMarkdownWrap(u"a **b** c", 4, 5, u"**", u"**"), (Edit{u"a b c", 2, 3}));
  EXPECT_EQ(toggleMarkdownWrap(u"a word", 2, 6, u"**", u"**"), (Edit{u"a **word**", 4, 8}));
  // A closing pair that would run past the end does not count as surrounding.
  EXPECT_EQ(toggleMarkdownWrap(u"**ab", 2, 4, u"**", u"**"), (Edit{u"****ab**", 4, 6}));
  // A selection that includes its own markers unwraps too.
  EXPECT_EQ(toggleMarkdownWrap(u"*a*", 0, 3, u"*", u"*"), (Edit{u"a", 0, 1}));
  // A single star next to a double-star run is not taken as surrounding, so the text is wrapped
  // again.
  EXPECT_EQ(toggleMarkdownWrap(u"**a**", 2, 3, u"*", u"*"), (Edit{u"***a***", 3, 4}));
}

TEST(MarkdownLinePrefixes, AllMarkedLinesLoseItElseEveryLineGainsIt) {
  // Because "b" is unmarked, every line gains the prefix, even "- a".
  EXPECT_EQ(toggleMarkdownLinePrefix(u"- a\nb", 0, 5, MarkdownLineMarker::bullet, u"- "), (Edit{u"- - a\n- b", 0, 9}));
  EXPECT_EQ(toggleMarkdownLinePrefix(u"- a\n- b", 0, 7, MarkdownLineMarker::bullet, u"- "), (Edit{u"a\nb", 0, 3}));
  // A heading of any level loses its marker, and the whole touched line ends up selected.
  EXPECT_EQ(toggleMarkdownLinePrefix(u"x\n## Plan", 3, 3, MarkdownLineMarker::heading, u"# "), (Edit{u"x\nPlan", 2, 6}));
  // The prefix goes after the leading spaces, so the indentation is kept.
  EXPECT_EQ(toggleMarkdownLinePrefix(u"  call", 3, 3, MarkdownLineMarker::task, u"- [ ] "), (Edit{u"  - [ ] call", 0, 12}));
}

TEST(MarkdownTasks, BoxesTickOnlyWhenEveryLineIsATask) {
  // "[X]" counts as ticked; a line that is not a task blocks the edit entirely.
  EXPECT_EQ(toggleMarkdownTaskCompletion(u"- [ ] a\n- [X] b", 0, 15, true), (Edit{u"- [x] a\n- [x] b", 0, 15}));
  EXPECT_FALSE(toggleMarkdownTaskCompletion(u"- [ ] a\nb", 0, 9, true));
}

TEST(MarkdownIndent, TwoSpacesInOrOut) {
  // Indenting adds two spaces to every line, empty ones included.
  EXPECT_EQ(toggleMarkdownIndent(u"a\n\nb", 0, 4, false), (Edit{u"  a\n  \n  b", 0, 10}));
  // Outdenting removes at most two leading spaces; a tab is left alone.
  EXPECT_EQ(toggleMarkdownIndent(u"   a\n\tb", 0, 7, true), (Edit{u" a\n\tb", 0, 5}));
}

TEST(MarkdownLinks, LabelEscapedAndUrlSelected) {
  // The placeholder label "link text" is selected, 5..14. A selected "[b]" becomes the escaped
  // label, and "url" is selected, 10..13.
  EXPECT_EQ(insertMarkdownLink(u"see ", 4, 4), (Edit{u"see [link text](url)", 5, 14}));
  EXPECT_EQ(insertMarkdownLink(u"a [b]", 2, 5), (Edit{u"a [\\[b\\]](url)", 10, 13}));
  // Parentheses and backslash in the pasted URL are percent-encoded, and the label stays selected.
  // With no selection there is no edit.
  EXPECT_EQ(insertPastedMarkdownLink(u"see [x]", 4, 7, u"https://e.com/a_(b)\\"),
            (Edit{u"see [\\[x\\]](https://e.com/a_%28b%29%5C)", 5, 10}));
  EXPECT_FALSE(insertPastedMarkdownLink(u"see", 3, 3, u"https://e.com"));
}

}  // namespace
}  // namespace velmo
