#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "velmo/local_db/local_database.h"

namespace velmo {

// The outcome of every restore (an undo or a redo). Restored carries the
// receipt of the restore itself, which undoes it in turn; Stale means the rows
// changed since the receipt and nothing was written.
template <class T>
struct UndoRestored {
  T value;
  bool operator==(const UndoRestored&) const = default;
};

struct UndoStale {
  bool operator==(const UndoStale&) const = default;
};

template <class T>
using UndoRestore = std::variant<UndoRestored<T>, UndoStale>;

template <class T>
bool isStale(const UndoRestore<T>& outcome) {
  return std::holds_alternative<UndoStale>(outcome);
}

// Thrown by a restore body to abandon the restore; only the frame catches it.
struct UndoStaleRollback {};

namespace detail {

// Counts the restore frames open on this thread, so that a stale answer from
// a nested frame can stale the outer one as well.
class RestoreFrameDepth {
 public:
  RestoreFrameDepth();
  ~RestoreFrameDepth();
  RestoreFrameDepth(const RestoreFrameDepth&) = delete;
  RestoreFrameDepth& operator=(const RestoreFrameDepth&) = delete;
  // True when another frame encloses this one.
  bool nested() const { return depth_ > 1; }

 private:
  int depth_;
};

}  // namespace detail

// The frame of every restore, called inside a write job. The body runs in a
// transaction (joining an open one as a savepoint): it answers a value, which
// commits, or throws UndoStaleRollback, which rolls back all of its writes and
// answers UndoStale. Other errors roll back and propagate.
//
// A restore is all or nothing: a frame opened inside another frame does not
// answer UndoStale to its caller but passes the rollback outwards, so the
// outermost restore is refused whole and no part of it stays written.
template <class Body, class T = std::invoke_result_t<Body>>
UndoRestore<T> restoreInTransaction(LocalDatabase& database, Body&& body) {
  detail::RestoreFrameDepth depth;
  try {
    return UndoRestored<T>{database.transaction(std::forward<Body>(body))};
  } catch (const UndoStaleRollback&) {
    if (depth.nested()) throw;
    return UndoStale{};
  }
}

// For restores inside a restore: a stale part stales the whole.
template <class T>
T restoredOrRollback(UndoRestore<T> outcome) {
  if (auto* restored = std::get_if<UndoRestored<T>>(&outcome)) return std::move(restored->value);
  throw UndoStaleRollback{};
}

}  // namespace velmo
