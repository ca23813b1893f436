#pragma once

#include "velmo/tasks/domain/smart_list_evaluation_context.h"
#include "velmo/tasks/models/smart_list_condition.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// Whether one task meets one condition. Dates compare as calendar days: the
// task's instants by their local day, "today" and the week by the context.
bool matchesSmartListCondition(const Task& task, const SmartListCondition& condition,
                               const SmartListEvaluationContext& context);

}  // namespace velmo
