#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmo/local_db/sql_value.h"
#include "velmo/tasks/receipts/undo_fields.h"

namespace velmo {

// The undoable columns of one row, as the row stores them, in the field
// enumeration's order. A missing entry and a NULL both read as none.
template <class F>
struct UndoRowSnapshot {
  std::vector<std::pair<F, SqlValue>> values;

  // A reference into the snapshot (a missing member reads as a shared NULL),
  // so a pointer taken from it, such as text(), lives as long as the snapshot.
  const SqlValue& valueOf(F field) const {
    static const SqlValue none;
    for (const auto& [member, value] : values) {
      if (member == field) return value;
    }
    return none;
  }
  bool operator==(const UndoRowSnapshot&) const = default;
};

// One row a write touched: none before means it was created (or revived),
// none after means it was removed.
template <class F>
struct UndoRowChange {
  std::string id;
  std::optional<UndoRowSnapshot<F>> before;
  std::optional<UndoRowSnapshot<F>> after;

  // The members the write changed, in the snapshot's order.
  std::vector<F> fields() const {
    std::vector<F> changed;
    if (!before && !after) return changed;
    if (!before || !after) {
      for (const auto& [member, value] : (before ? *before : *after).values) changed.push_back(member);
      return changed;
    }
    for (const auto& [member, value] : before->values) {
      if (!(value == after->valueOf(member))) changed.push_back(member);
    }
    return changed;
  }

  // True when writing `before` back would overwrite a change made since:
  // only the members this change touched are compared.
  bool isStaleAgainst(const std::optional<UndoRowSnapshot<F>>& current) const {
    if (!after) return current.has_value();
    if (!current) return true;
    const auto touched = fields();
    return std::any_of(touched.begin(), touched.end(),
                       [&](F member) { return !(current->valueOf(member) == after->valueOf(member)); });
  }

  bool operator==(const UndoRowChange&) const = default;
};

// Row id to snapshot, in the order the rows were read.
template <class F>
using UndoRowSnapshots = std::vector<std::pair<std::string, UndoRowSnapshot<F>>>;

// The changes between two readings: rows of `before` in its order, then rows
// only `after` has; rows with nothing changed are left out.
template <class F>
std::vector<UndoRowChange<F>> diffUndoRows(const UndoRowSnapshots<F>& before, const UndoRowSnapshots<F>& after) {
  auto find = [](const UndoRowSnapshots<F>& rows, const std::string& id) -> std::optional<UndoRowSnapshot<F>> {
    for (const auto& [rowId, snapshot] : rows) {
      if (rowId == id) return snapshot;
    }
    return std::nullopt;
  };
  std::vector<UndoRowChange<F>> changes;
  auto visit = [&](const std::string& id) {
    UndoRowChange<F> change{id, find(before, id), find(after, id)};
    if (!change.fields().empty()) changes.push_back(std::move(change));
  };
  for (const auto& [id, snapshot] : before) visit(id);
  for (const auto& [id, snapshot] : after) {
    if (!find(before, id)) visit(id);
  }
  return changes;
}

template <class F>
struct UndoRowReceipt {
  std::vector<UndoRowChange<F>> changes;

  std::vector<std::string> ids() const {
    std::vector<std::string> result;
    for (const auto& change : changes) result.push_back(change.id);
    return result;
  }
  bool isEmpty() const { return changes.empty(); }
  bool operator==(const UndoRowReceipt&) const = default;
};

}  // namespace velmo
