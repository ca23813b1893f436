#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/requests/task_movement_destination.h"

namespace velmo {

// One place the Move picker offers, indented by its depth in the area tree.
struct MoveDestinationRow {
  std::string label;
  TaskMovementDestination destination;
  int depth = 0;
  bool operator==(const MoveDestinationRow&) const = default;
};

// "inbox", "none", "area:<id>", "project:<id>", "project:<id>:section:<id>".
std::string moveDestinationKey(const TaskMovementDestination& destination);
// Inbox, None, the same area, or the same project and section.
bool sameMoveDestination(const TaskMovementDestination& destination,
                         const std::optional<TaskMovementDestination>& current);

struct MovePickerRows {
  std::vector<MoveDestinationRow> rows;
  std::optional<std::string> emptyMessage;  // "No destinations match "x"."
  bool dividerAfterNone = false;
};

// The destinations whose labels contain the trimmed query, ignoring case, in
// their order. `destinations` are built once per catalog change.
MovePickerRows filterMoveDestinations(const std::vector<MoveDestinationRow>& destinations, std::string_view query);

}  // namespace velmo
