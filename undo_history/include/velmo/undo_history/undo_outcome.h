#pragma once

#include <exception>
#include <optional>
#include <string>
#include <variant>

#include "velmo/undo_history/undo_entry.h"

namespace velmo {

// What a failed action threw.
struct UndoFailure {
  std::exception_ptr error;
  // "UndoFailure: " and the error's own text.
  std::string text() const;
};

template <class Payload>
struct UndoStepDone {
  UndoDirection direction;
  UndoEntry<Payload> entry;
};

template <class Payload>
struct UndoStepStale {
  UndoDirection direction;
  UndoEntry<Payload> entry;
};

// The step kept its place and can be run again.
template <class Payload>
struct UndoStepFailed {
  UndoDirection direction;
  std::string stepId;
  UndoEntry<Payload> entry;
  UndoFailure failure;
};

// No step to run, or the history was cleared before the run's turn.
struct UndoStepNothing {
  UndoDirection direction;
};

template <class Payload>
using UndoStepOutcome =
    std::variant<UndoStepDone<Payload>, UndoStepStale<Payload>, UndoStepFailed<Payload>, UndoStepNothing>;

template <class Payload>
UndoDirection directionOf(const UndoStepOutcome<Payload>& outcome) {
  return std::visit([](const auto& o) { return o.direction; }, outcome);
}

// The published state: what the Undo and Redo commands would run.
struct UndoHistoryState {
  std::optional<std::string> undoLabel;
  std::optional<std::string> redoLabel;
  bool busy = false;

  bool canUndo() const { return undoLabel.has_value(); }
  bool canRedo() const { return redoLabel.has_value(); }
  bool operator==(const UndoHistoryState&) const = default;
};

}  // namespace velmo
