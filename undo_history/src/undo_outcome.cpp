/*
 * Gives undo directions and failures their text forms. A failure's error pointer is rethrown to
 * read a std::exception's message, and "unknown error" is used when the pointer is null or holds
 * anything else.
 */
#include "velmo/undo_history/undo_outcome.h"

#include <exception>
#include <string>

namespace velmo {

std::string_view toString(UndoDirection direction) { return direction == UndoDirection::undo ? "undo" : "redo"; }

namespace {

std::string describe(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::string UndoFailure::text() const { return "UndoFailure: " + describe(error); }

}  // namespace velmo
