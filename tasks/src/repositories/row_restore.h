#pragma once

#include <map>
#include <optional>
#include <string>

#include "velmo/tasks/receipts/undo_rows.h"
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo {

// The staleness check every row-field restore runs before it writes: each
// change is compared with its row as it is now (`liveSnapshot` gives none for
// a row that is gone or no longer live), and `stillValid` may refuse a change
// whose restore would lead somewhere that no longer exists. Any refusal
// abandons the restore with UndoStaleRollback.
template <class F, class Row, class LiveSnapshot, class StillValid>
void requireFreshRowChanges(const UndoRowReceipt<F>& receipt, const std::map<std::string, Row>& rowsById,
                            LiveSnapshot liveSnapshot, StillValid stillValid) {
  for (const auto& change : receipt.changes) {
    std::optional<UndoRowSnapshot<F>> current;
    if (const auto row = rowsById.find(change.id); row != rowsById.end()) current = liveSnapshot(row->second);
    if (change.isStaleAgainst(current) || !stillValid(change)) throw UndoStaleRollback{};
  }
}

// The recorded text of a field (none for a null).
template <class F>
std::optional<std::string> snapshotText(const UndoRowSnapshot<F>& snapshot, F field) {
  const SqlValue value = snapshot.valueOf(field);
  if (const auto text = value.textView()) return std::string(*text);
  return std::nullopt;
}

}  // namespace velmo
