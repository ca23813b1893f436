/*
 * Builds readable messages for integrity failures. describe turns one failure into its field name
 * plus a phrase for its problem, and InvalidDataError joins these with semicolons after the table
 * name while keeping the failure list itself. For example: "Invalid data for tasks: title: a
 * required value is missing".
 */
#include "velmo/local_db/table.h"

namespace velmo {

std::string describe(const IntegrityFailure& failure) {
  switch (failure.problem) {
    case IntegrityProblem::nullInNonNullableColumn:
      return std::string(failure.field) + ": a null value in a column that is not nullable";
    case IntegrityProblem::requiredValueMissing:
      return std::string(failure.field) + ": a required value is missing";
  }
  return std::string(failure.field);
}

namespace {

std::string invalidDataMessage(std::string_view table, const std::vector<IntegrityFailure>& failures) {
  std::string message = "Invalid data for " + std::string(table) + ": ";
  for (std::size_t i = 0; i < failures.size(); ++i) {
    if (i) message += "; ";
    message += describe(failures[i]);
  }
  return message;
}

}  // namespace

InvalidDataError::InvalidDataError(std::string_view table, std::vector<IntegrityFailure> failures)
    : std::runtime_error(invalidDataMessage(table, failures)), failures_(std::move(failures)) {}

}  // namespace velmo
