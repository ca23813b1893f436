#pragma once

#include <exception>
#include <expected>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "velmo/local_db/enums/storage_enums.h"

namespace velmo {

// What every failure carries: the error it was made from and that error's
// stack trace, when known.
struct TaskFailureOrigin {
  std::exception_ptr cause;
  std::optional<std::string> stackTrace;

  bool operator==(const TaskFailureOrigin&) const = default;
};

struct TaskValidationFailure {
  std::string message;  // shown to the user as it stands
  TaskFailureOrigin origin{};
  bool operator==(const TaskValidationFailure&) const = default;
};

struct TaskNotFoundFailure {
  std::string kind;  // "task", "project", "project section", "area", "tag", ...
  std::string id;
  TaskFailureOrigin origin{};
  bool operator==(const TaskNotFoundFailure&) const = default;
};

struct TaskConflictFailure {
  std::string message;
  TaskFailureOrigin origin{};
  bool operator==(const TaskConflictFailure&) const = default;
};

// Storage went wrong; the cause goes to error reporting, never into the text.
struct TaskStorageFailure {
  TaskFailureOrigin origin{};
  bool operator==(const TaskStorageFailure&) const = default;
};

// The error side of a Result for a rule that refuses a request: the message
// alone, no cause.
inline std::unexpected<TaskValidationFailure> validationRefusal(std::string_view message) {
  return std::unexpected(TaskValidationFailure{std::string(message)});
}

// How every repository write and many reads can fail.
using TaskFailure = std::variant<TaskValidationFailure, TaskNotFoundFailure, TaskConflictFailure, TaskStorageFailure>;

// "TaskValidationFailure: <message>", "TaskNotFoundFailure: task 42", ...
std::string toString(const TaskFailure& failure);
const TaskFailureOrigin& originOf(const TaskFailure& failure);

// Carries a failure through code that unwinds (a transaction being rolled
// back); mapTaskError gives the failure back unchanged.
class TaskFailureException : public std::runtime_error {
 public:
  explicit TaskFailureException(TaskFailure failure);
  const TaskFailure& failure() const { return failure_; }

 private:
  TaskFailure failure_;
};

// Raised by the status rules; mapped into a validation failure.
class TaskStatusTransitionException : public std::runtime_error {
 public:
  explicit TaskStatusTransitionException(const std::string& message);
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Turns any caught error into a family member: a failure stays as it is (its
// own origin kept), a status-transition error becomes a validation failure,
// anything else a storage failure.
TaskFailure mapTaskError(std::exception_ptr error, std::optional<std::string> stackTrace = std::nullopt);

// Only an active or an already completed task may become completed.
void assertTaskCompletionTransition(TaskStatus status);

}  // namespace velmo
