/*
 * Checks how thrown errors become TaskFailure values. mapTaskError unwraps a TaskFailureException,
 * turns a status-transition error into a validation failure that keeps its cause and trace, and
 * files everything else as a storage failure. assertTaskCompletionTransition is the throwing side
 * of that path.
 */
#include "velmo/tasks/errors/task_failure.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Packs an error into an exception_ptr, so the mapper receives it as it would from a catch block.
template <class E>
std::exception_ptr errorOf(E error) {
  return std::make_exception_ptr(std::move(error));
}

TEST(TaskFailureTest, FailuresPassThroughUnchanged) {
  const TaskFailure notFound = TaskNotFoundFailure{"task", "42", {errorOf(StateError("x")), "original trace"}};
  // The trace passed here is not used; the wrapped failure keeps its own origin.
  const TaskFailure mapped = mapTaskError(errorOf(TaskFailureException(notFound)), "another trace");
  EXPECT_EQ(mapped, notFound);
  EXPECT_EQ(toString(mapped), "TaskNotFoundFailure: task 42");
}

TEST(TaskFailureTest, StatusTransitionBecomesValidationWithItsOrigin) {
  const auto error = errorOf(TaskStatusTransitionException("Only active Tasks can be completed."));
  const TaskFailure mapped = mapTaskError(error, "trace");
  const auto* validation = std::get_if<TaskValidationFailure>(&mapped);
  ASSERT_NE(validation, nullptr);
  EXPECT_EQ(validation->message, "Only active Tasks can be completed.");
  EXPECT_EQ(validation->origin.cause, error);
  EXPECT_EQ(validation->origin.stackTrace, "trace");
}

// Storage failures print no message, and they keep the cause but no stack trace, even though the
// errors carry text.
TEST(TaskFailureTest, AnythingElseIsStorageAndHidesItsCause) {
  for (const auto& error : {errorOf(FormatError("bad date")), errorOf(StateError("Unsupported Task status: x"))}) {
    const TaskFailure mapped = mapTaskError(error);
    ASSERT_TRUE(std::holds_alternative<TaskStorageFailure>(mapped));
    EXPECT_EQ(toString(mapped), "TaskStorageFailure");
    EXPECT_EQ(originOf(mapped).cause, error);
    EXPECT_EQ(originOf(mapped).stackTrace, std::nullopt);
  }
}

// Completing an already completed task is allowed, and only canceled throws. The what() text
// prefixes the message with the class name.
TEST(TaskFailureTest, OnlyCanceledTasksCannotBeCompleted) {
  EXPECT_NO_THROW(assertTaskCompletionTransition(TaskStatus::active));
  EXPECT_NO_THROW(assertTaskCompletionTransition(TaskStatus::completed));
  try {
    assertTaskCompletionTransition(TaskStatus::canceled);
    FAIL();
  } catch (const TaskStatusTransitionException& e) {
    EXPECT_EQ(e.message(), "Only active Tasks can be completed.");
    EXPECT_EQ(std::string(e.what()), "TaskStatusTransitionException: Only active Tasks can be completed.");
  }
}

}  // namespace
}  // namespace velmo
