#pragma once

#include <vector>

#include "velmo/tasks/models/task.h"
#include "velmo/tasks/receipts/task_status_receipt.h"

namespace velmo {

// The tasks a creation or duplication made, read back whole in request order,
// and one trash item per task (its id and the row's fingerprint), with which
// an undo moves exactly those rows to Recently Deleted unless they changed.
struct TaskCreateReceipt {
  std::vector<Task> tasks;
  std::vector<TrashItem> trashItems;

  bool isEmpty() const { return tasks.empty() && trashItems.empty(); }
  bool operator==(const TaskCreateReceipt&) const = default;
};

}  // namespace velmo
