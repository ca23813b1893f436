/*
 * Prints a when value: a dated value shows its day and slot, any other alternative prints
 * TaskWhenSomeday(), and an empty optional prints null.
 */
#include "velmo/tasks/models/task_when.h"

#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

std::string toString(const TaskWhenValue& when) {
  if (const auto* date = std::get_if<TaskWhenDate>(&when)) {
    return "TaskWhenDate(date: " + formatDateOnly(date->date) + ", slot: " + toString(date->slot) + ")";
  }
  return "TaskWhenSomeday()";
}

std::string toString(const OptionalTaskWhen& when) { return when ? toString(*when) : "null"; }

}  // namespace velmo
