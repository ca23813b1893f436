#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

// "Move Task", "Paste 3 Tasks".
std::string undoCountLabel(std::size_t count, const std::string& verb);
// "Move to Today" when every task gets the same When on today, else "Set When".
std::string taskWhenBatchStepLabel(CalendarDay today, const std::vector<OptionalTaskWhen>& whens);
// The menu's and the toast's label names the task; reports get "Skip Task".
std::string taskSkipStepLabel(const std::string& title);
inline constexpr const char* kTaskSkipReportLabel = "Skip Task";

}  // namespace velmo
