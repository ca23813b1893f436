#pragma once

#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace velmo {

// What an undo or redo action reports when it has run.
enum class UndoWrite {
  applied,  // the change was written
  stale,    // the data changed since the step was recorded; nothing was written
};

enum class UndoDirection { undo, redo };

// "undo" or "redo".
std::string_view toString(UndoDirection direction);

// An action answers once, with what it wrote or with the error it met.
using UndoActionResult = std::expected<UndoWrite, std::exception_ptr>;
using UndoActionDone = std::function<void(UndoActionResult)>;
using UndoAction = std::function<void(UndoActionDone done)>;

// The trash groups a step can bring back. Shared, not copied: a step that
// moves its items to a new group on every redo adds the group here, so the
// entry names every group the step has made.
using UndoGroupIds = std::shared_ptr<std::set<std::string>>;

// One recorded change: how to reverse it and apply it again, and what it
// touched. Immutable once recorded.
template <class Payload>
struct UndoEntry {
  std::string label;        // shown in menus and toasts
  std::string reportLabel;  // for diagnostics: never holds user text such as a title
  UndoAction undoAction;
  UndoAction redoAction;
  Payload payload{};
  UndoGroupIds groupIds;  // null: no groups

  bool inGroupOf(const std::set<std::string>& ids) const {
    if (!groupIds) return false;
    for (const auto& id : *groupIds) {
      if (ids.contains(id)) return true;
    }
    return false;
  }
};

}  // namespace velmo
