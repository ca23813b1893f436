#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/task_editor/task_editor_draft.h"

namespace velmo {

// Drops the new rows that stayed blank; stored and removed rows stay.
std::vector<TaskEditorChecklistRow> hideUnusedTaskEditorChecklistRows(const std::vector<TaskEditorChecklistRow>& rows);

// Moves the visible row at `from` to `to` (both counted over visible rows);
// removed rows keep their places. None when nothing would move.
std::optional<std::vector<TaskEditorChecklistRow>> moveTaskEditorChecklistRow(
    std::size_t from, const std::vector<TaskEditorChecklistRow>& rows, std::size_t to);

// The rows the user sees: those not removed, in order.
std::vector<TaskEditorChecklistRow> visibleChecklistRows(const std::vector<TaskEditorChecklistRow>& rows);

// Pasted text as lines: CR LF and lone CR become LF, empty lines are left out,
// nothing is trimmed. One pass over the text.
std::vector<std::string> splitChecklistPasteLines(std::string_view text);
bool checklistPasteIsMultiline(std::string_view text);

// The text with its selection replaced by `line`; offsets in UTF-16 units,
// clamped to the text. Also gives the caret after the inserted line.
struct ChecklistPasteResult {
  std::u16string text;
  std::size_t caret = 0;
};
ChecklistPasteResult applyChecklistPasteFirstLine(std::u16string_view line, std::size_t selectionEnd,
                                                  std::size_t selectionStart, std::u16string_view text);

}  // namespace velmo
