/*
 * Turns task failures into text and maps exceptions to failures. TaskFailure is a variant;
 * toString and originOf visit it, and TaskFailureException carries one inside an exception.
 * mapTaskError rethrows a captured exception to sort it: a carried failure comes back as it is, a
 * status transition error becomes a validation failure, and anything else becomes a storage
 * failure.
 */
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

std::string toString(const TaskFailure& failure) {
  struct Text {
    std::string operator()(const TaskValidationFailure& f) const { return "TaskValidationFailure: " + f.message; }
    std::string operator()(const TaskNotFoundFailure& f) const { return "TaskNotFoundFailure: " + f.kind + " " + f.id; }
    std::string operator()(const TaskConflictFailure& f) const { return "TaskConflictFailure: " + f.message; }
    std::string operator()(const TaskStorageFailure&) const { return "TaskStorageFailure"; }
  };
  // The visitor has one overload per alternative, so adding an alternative without text fails to
  // compile.
  return std::visit(Text{}, failure);
}

const TaskFailureOrigin& originOf(const TaskFailure& failure) {
  // Every alternative holds an origin member, which the generic lambda reads by reference.
  return std::visit([](const auto& f) -> const TaskFailureOrigin& { return f.origin; }, failure);
}

TaskFailureException::TaskFailureException(TaskFailure failure)
    : std::runtime_error(toString(failure)), failure_(std::move(failure)) {}

TaskStatusTransitionException::TaskStatusTransitionException(const std::string& message)
    : std::runtime_error("TaskStatusTransitionException: " + message), message_(message) {}

TaskFailure mapTaskError(std::exception_ptr error, std::optional<std::string> stackTrace) {
  try {
    std::rethrow_exception(error);
  } catch (const TaskFailureException& carried) {
    // A carried failure is returned unchanged; the given stack trace is not attached to it.
    return carried.failure();
  } catch (const TaskStatusTransitionException& transition) {
    return TaskValidationFailure{transition.message(), {error, std::move(stackTrace)}};
  } catch (...) {
    // Any unrecognized exception becomes a storage failure that keeps the original exception and
    // the trace.
    return TaskStorageFailure{{error, std::move(stackTrace)}};
  }
}

void assertTaskCompletionTransition(TaskStatus status) {
  // Only a canceled status is rejected; every other status may be completed.
  if (status == TaskStatus::canceled) throw TaskStatusTransitionException("Only active Tasks can be completed.");
}

}  // namespace velmo
