#pragma once

#include "velmo/tasks/models/smart_list_condition.h"

namespace velmo {

// Whether a condition is filled in enough to be saved and evaluated: lists not
// empty, ids and text not blank, day counts not negative, a between range not
// reversed, and no "day" among time-of-day slots.
bool isCompleteSmartListCondition(const SmartListCondition& condition);

}  // namespace velmo
