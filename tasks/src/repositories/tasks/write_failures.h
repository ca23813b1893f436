#pragma once

#include <string>

#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// Expected failures thrown out of a write body; the write frame hands them to
// the caller unchanged and the transaction rolls back.

[[noreturn]] inline void failNotFound(std::string kind, std::string id) {
  throw TaskFailureException(TaskNotFoundFailure{std::move(kind), std::move(id)});
}

[[noreturn]] inline void failValidation(std::string message) {
  throw TaskFailureException(TaskValidationFailure{std::move(message)});
}

}  // namespace velmo
