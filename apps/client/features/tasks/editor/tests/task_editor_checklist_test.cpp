/*
 * Tests the checklist helpers (moving rows, hiding blank ones, splitting pasted text, placing its
 * first line), then the controller's row editing and the lines a created task stores.
 */
#include "editor_fixture.h"
#include "velmo/task_editor/task_editor_checklist.h"

namespace velmo::testing {
namespace {

// Rows start uncompleted; a stored id marks a line that already exists in storage.
TaskEditorChecklistRow row(std::string localId, std::string title, std::optional<std::string> id = std::nullopt,
                           bool deleted = false) {
  return {std::move(localId), std::move(id), std::move(title), false, deleted};
}

std::vector<std::string> localIds(const std::vector<TaskEditorChecklistRow>& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.localId);
  return ids;
}

// Indices count visible rows only. With x removed, visible a,b,c becomes b,c,a, and x keeps its
// slot between them. Moving a row onto its own index gives no result, and index 3 is out of range.
TEST(ChecklistRows, MovesCountVisibleRowsAndNeverShiftRemovedOnes) {
  const std::vector rows{row("a", "A"), row("x", "X", "stored", true), row("b", "B"), row("c", "C")};
  const auto moved = moveTaskEditorChecklistRow(0, rows, 2);
  ASSERT_TRUE(moved);
  EXPECT_EQ(localIds(*moved), (std::vector<std::string>{"b", "x", "c", "a"}));
  EXPECT_FALSE(moveTaskEditorChecklistRow(1, rows, 1));
  EXPECT_FALSE(moveTaskEditorChecklistRow(0, rows, 3));  // only three visible rows
}

TEST(ChecklistRows, HidingUnusedDropsOnlyBlankNewRows) {
  // Only a is dropped: it is blank, new and not removed. b is stored, and d is already marked
  // deleted, so both stay.
  const std::vector rows{row("a", "  "), row("b", "", "stored"), row("c", "C"), row("d", "", std::nullopt, true)};
  EXPECT_EQ(localIds(hideUnusedTaskEditorChecklistRows(rows)), (std::vector<std::string>{"b", "c", "d"}));
}

TEST(ChecklistPaste, SplitsEveryLineEndingAndKeepsSpaces) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    bool multiline;
  };
  // "\r\n", "\r" and "\n" each end a line. Empty lines and a trailing break add nothing, while
  // whitespace-only lines are kept. "\n\n  \n" is multiline even though only one line results.
  for (const auto& c : std::vector<Case>{
           {"one", {"one"}, false},
           {"one\ntwo", {"one", "two"}, true},
           {"one\r\ntwo\rthree\n", {"one", "two", "three"}, true},
           {"\n\n  \n", {"  "}, true},
           {"", {}, false},
       }) {
    EXPECT_EQ(splitChecklistPasteLines(c.text), c.lines) << c.text;
    EXPECT_EQ(checklistPasteIsMultiline(c.text), c.multiline) << c.text;
  }
}

TEST(ChecklistPaste, TheFirstLineReplacesTheSelection) {
  // The selection 4..2 is taken in either order: "cd" is replaced, and the caret lands after the
  // three inserted units, at 2 + 3 = 5. Offsets past the end are clamped to it.
  const auto pasted = applyChecklistPasteFirstLine(u"new", 4, 2, u"abcdef");
  EXPECT_EQ(pasted.text, u"abnewef");
  EXPECT_EQ(pasted.caret, 5u);
  EXPECT_EQ(applyChecklistPasteFirstLine(u"x", 99, 99, u"ab").text, u"abx");
}

using ChecklistEditing = EditorFixture;

TEST_F(ChecklistEditing, RowsAddInsertRemoveAndHide) {
  controller->requestCreate(inbox());
  // Revealing adds one empty row and shows the checklist field.
  controller->revealChecklist();
  ASSERT_EQ(draft().checklistItems.size(), 1u);
  EXPECT_TRUE(state().visibleFields.contains(TaskEditorOptionalField::checklist));
  const auto first = draft().checklistItems[0].localId;
  controller->setChecklistRowTitle(first, "Milk");
  const auto last = controller->insertChecklistRowsAfter(first, {"Eggs", "Bread"});
  EXPECT_EQ(last, draft().checklistItems[2].localId);
  // Passing an existing row inserts the new row right after it; hiding then removes this blank new
  // row, leaving three.
  controller->addChecklistRow(first);  // an empty row right below the first
  EXPECT_EQ(draft().checklistItems[1].title, "");
  controller->hideUnusedChecklistRows();
  EXPECT_EQ(draft().checklistItems.size(), 3u);

  // Iterates over a copy because each removal changes the draft's vector.
  for (const auto& r : std::vector(draft().checklistItems)) controller->removeChecklistRow(r.localId);
  EXPECT_TRUE(draft().checklistItems.empty());  // new rows just go
  controller->hideUnusedChecklistRows();
  // With no rows left, hiding also hides the checklist field.
  EXPECT_FALSE(state().visibleFields.contains(TaskEditorOptionalField::checklist));
}

TEST_F(ChecklistEditing, CreatedTaskGetsTheNormalisedLines) {
  controller->requestCreate(inbox());
  type("Shopping");
  // Returns the new row's localId. On create, "  Milk " is trimmed and the blank row is dropped.
  const auto a = controller->addChecklistRow(std::nullopt, "  Milk ");
  controller->addChecklistRow(a, "   ");
  controller->setChecklistRowCompleted(a, true);
  const auto result = dismiss();
  ASSERT_TRUE(result.createdTask);
  ASSERT_EQ(result.createdTask->checklistItems.size(), 1u);
  EXPECT_EQ(result.createdTask->checklistItems[0].title, "Milk");
  EXPECT_TRUE(result.createdTask->checklistItems[0].isCompleted);
}

}  // namespace
}  // namespace velmo::testing
