#pragma once

#include <functional>
#include <optional>
#include <string>

#include "velmo/base/instant.h"
#include "velmo/base/result.h"
#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/requests/task_create_request.h"

namespace velmo {

// The placement and date columns of a new tasks row; the columns that do not
// apply stay empty.
struct TaskCreateColumns {
  TaskHomeType homeType = TaskHomeType::inbox;
  std::optional<std::string> areaId;
  std::optional<std::string> projectId;
  std::optional<std::string> sectionId;
  TaskWhenKind whenKind = TaskWhenKind::anytime;
  std::optional<std::string> whenOn;
  TaskWhenSlot whenSlot = TaskWhenSlot::day;
  std::string sortKey;
  std::optional<std::string> todaySortKey;
  std::optional<std::string> deadlineOn;
  std::optional<std::string> reminderTime;
  std::optional<std::string> recurrenceInstanceOn;

  bool operator==(const TaskCreateColumns&) const = default;
};

std::string toString(const TaskCreateColumns& columns);

// The columns of one new task, with the defaults of the list it is created in
// (Today and Tomorrow date it, Someday defers it; a repeating task starts on
// its rule's first day). nextSortKey hands out a fresh, greater order key on
// each call; keys are taken only when the request is accepted.
//
// Refuses creating in Upcoming or the Logbook, and a reminder on a task that
// ends up without a dated when.
Result<TaskCreateColumns, TaskValidationFailure> mapTaskCreateRequest(const std::function<std::string()>& nextSortKey,
                                                                      const TaskRepositoryCreateRequest& request,
                                                                      CalendarDay today);

}  // namespace velmo
