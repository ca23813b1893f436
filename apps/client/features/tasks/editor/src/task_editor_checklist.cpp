/*
 * Prepares checklist rows for the editor: it drops rows that were never used, filters out rows
 * marked deleted, and moves a row among the visible rows while deleted rows keep their places. It
 * also splits pasted text into lines and puts a pasted first line in place of the selection. The
 * controller calls these helpers on its draft's checklist.
 */
#include "velmo/task_editor/task_editor_checklist.h"

#include <algorithm>

#include "velmo/tasks/domain/white_space.h"

namespace velmo {

// A row is dropped only when it has no stored id, is not marked deleted and has a blank title.
// Stored rows and deletion marks stay, so a save can still remove them.
std::vector<TaskEditorChecklistRow> hideUnusedTaskEditorChecklistRows(const std::vector<TaskEditorChecklistRow>& rows) {
  std::vector<TaskEditorChecklistRow> kept;
  for (const auto& row : rows) {
    if (!row.id && !row.isDeleted && isBlank(row.title)) continue;
    kept.push_back(row);
  }
  return kept;
}

std::vector<TaskEditorChecklistRow> visibleChecklistRows(const std::vector<TaskEditorChecklistRow>& rows) {
  std::vector<TaskEditorChecklistRow> visible;
  for (const auto& row : rows) {
    if (!row.isDeleted) visible.push_back(row);
  }
  return visible;
}

std::optional<std::vector<TaskEditorChecklistRow>> moveTaskEditorChecklistRow(
    std::size_t from, const std::vector<TaskEditorChecklistRow>& rows, std::size_t to) {
  auto visible = visibleChecklistRows(rows);
  // Both indexes count visible rows only. An index out of range, or a move to the same place,
  // gives none, so the caller changes nothing.
  if (from >= visible.size() || to >= visible.size() || from == to) return std::nullopt;
  auto moved = visible[from];
  visible.erase(visible.begin() + static_cast<std::ptrdiff_t>(from));
  visible.insert(visible.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  std::vector<TaskEditorChecklistRow> result;
  result.reserve(rows.size());
  std::size_t next = 0;
  // Deleted rows stay at their slots, and each other slot takes the next visible row in its new
  // order. For example, A, B (deleted), C with visible [A, C] and a move from 0 to 1 gives C, B,
  // A.
  for (const auto& row : rows) result.push_back(row.isDeleted ? row : visible[next++]);
  return result;
}

std::vector<std::string> splitChecklistPasteLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  const auto endLine = [&] {
    // Empty lines are dropped, so "a\n\nb" gives two lines and text with only breaks gives none.
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // CR followed by LF counts as one break, so the LF is skipped.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endLine();
    } else if (c == '\n') {
      endLine();
    } else {
      line.push_back(c);
    }
  }
  endLine();
  return lines;
}

bool checklistPasteIsMultiline(std::string_view text) {
  // After CR LF and CR become LF, any CR or LF is a line break.
  return text.find_first_of("\r\n") != std::string_view::npos;
}

ChecklistPasteResult applyChecklistPasteFirstLine(std::u16string_view line, std::size_t selectionEnd,
                                                  std::size_t selectionStart, std::u16string_view text) {
  // Both bounds are clamped to the text and may come in either order. For text "abcd" with bounds
  // 3 and 1 and line "XY", the result is "aXYd" with the caret at 3.
  std::size_t start = std::min(selectionStart, text.size());
  std::size_t end = std::min(selectionEnd, text.size());
  if (start > end) std::swap(start, end);
  std::u16string result;
  result.reserve(text.size() - (end - start) + line.size());
  result.append(text.substr(0, start)).append(line).append(text.substr(end));
  return {std::move(result), start + line.size()};
}

}  // namespace velmo
