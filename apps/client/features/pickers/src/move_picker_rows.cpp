/*
 * Helpers for the move picker: a string key for each kind of destination, a test of whether a
 * destination is the one a task already has, and filtering of destination rows by a typed query
 * with an empty-state message and a divider flag.
 */
#include "velmo/pickers/move_picker_rows.h"

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

std::string moveDestinationKey(const TaskMovementDestination& destination) {
  if (std::holds_alternative<TaskMovementInbox>(destination)) return "inbox";
  if (const auto* area = std::get_if<TaskMovementArea>(&destination)) return "area:" + area->areaId;
  if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    std::string key = "project:" + project->projectId;
    // Keys combine kind and ids; a project "p1" with section "s2" gives "project:p1:section:s2",
    // and without a section just "project:p1".
    if (project->sectionId) key += ":section:" + *project->sectionId;
    return key;
  }
  return "none";
}

bool sameMoveDestination(const TaskMovementDestination& destination,
                         const std::optional<TaskMovementDestination>& current) {
  // With no current destination nothing counts as the same.
  if (!current) return false;
  const bool placed = std::holds_alternative<TaskMovementInbox>(destination) ||
                      std::holds_alternative<TaskMovementNone>(destination) ||
                      std::holds_alternative<TaskMovementArea>(destination) ||
                      std::holds_alternative<TaskMovementProject>(destination);
  return placed && destination == *current;
}

MovePickerRows filterMoveDestinations(const std::vector<MoveDestinationRow>& destinations, std::string_view query) {
  const std::string lowered = toLowerCase(toUtf8(trimmed(fromUtf8(query))));
  MovePickerRows shown;
  for (const MoveDestinationRow& row : destinations) {
    // Matching is a case-insensitive substring test with the trimmed query; an empty query keeps
    // every row.
    if (lowered.empty() || toLowerCase(row.label).find(lowered) != std::string::npos) shown.rows.push_back(row);
  }
  if (shown.rows.empty()) {
    // The message quotes the lower-cased, trimmed query rather than the text as typed.
    shown.emptyMessage = "No destinations match \"" + lowered + "\".";
    return shown;
  }
  // The loop stops before the last row, so a None row sets the divider only when some row follows
  // it.
  for (std::size_t index = 0; index + 1 < shown.rows.size(); ++index) {
    if (std::holds_alternative<TaskMovementNone>(shown.rows[index].destination)) shown.dividerAfterNone = true;
  }
  return shown;
}

}  // namespace velmo
