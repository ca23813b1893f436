/*
 * Builds the short labels that undo steps and write actions show, from a verb and count, a batch
 * of Whens, or a task title.
 */
#include "velmo/task_list_shared/controllers/task_write_labels.h"

#include <algorithm>

namespace velmo {

std::string undoCountLabel(std::size_t count, const std::string& verb) {
  // A count of 1 drops the number, so "Complete" gives "Complete Task", while 3 gives "Complete 3
  // Tasks" and 0 also takes the plural form.
  return count == 1 ? verb + " Task" : verb + " " + std::to_string(count) + " Tasks";
}

std::string taskWhenBatchStepLabel(CalendarDay today, const std::vector<OptionalTaskWhen>& whens) {
  if (whens.empty()) return "Set When";
  const bool allSame = std::ranges::all_of(whens, [&](const OptionalTaskWhen& when) { return when == whens.front(); });
  const auto* date = whenDate(whens.front());
  // "Move to Today" needs every When to equal the first one and that first one to be a date on
  // today; any other batch gets "Set When".
  return allSame && date && date->date == today ? "Move to Today" : "Set When";
}

std::string taskSkipStepLabel(const std::string& title) { return "Skip " + title; }

}  // namespace velmo
