#pragma once

#include <vector>

#include "velmo/tasks/domain/smart_list_evaluation_context.h"
#include "velmo/tasks/models/smart_list_condition.h"
#include "velmo/tasks/models/smart_list_enums.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The tasks a smart list admits, in the order given. Pass only complete
// conditions; none admits nothing. Trashed and archived tasks never show.
// Without a status condition the list shows active tasks, and completed ones
// only through a completed condition; a status condition admits the statuses
// it names, whatever they are.
std::vector<Task> matchSmartListTasks(const std::vector<Task>& tasks, SmartListMatchMode matchMode,
                                      const std::vector<SmartListCondition>& conditions,
                                      const SmartListEvaluationContext& context);

// The tasks the list would admit were they active, judged by its conditions
// other than status (none left admits nothing); returned unchanged, in the order
// given. Keeps a task just finished in view instead of letting it vanish.
std::vector<Task> matchSmartListTasksIgnoringStatus(const std::vector<Task>& tasks, SmartListMatchMode matchMode,
                                                    const std::vector<SmartListCondition>& conditions,
                                                    const SmartListEvaluationContext& context);

}  // namespace velmo
