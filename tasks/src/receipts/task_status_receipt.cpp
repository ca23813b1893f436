#include "velmo/tasks/receipts/task_status_receipt.h"

namespace velmo {

std::vector<std::string> TaskStatusReceipt::taskIds() const {
  std::vector<std::string> ids;
  for (const auto& change : changes) ids.push_back(change.taskId);
  for (const auto& cycle : cycles) ids.push_back(cycle.taskId);
  return ids;
}

std::vector<std::string> TrashGroupReceipt::taskIds() const {
  std::vector<std::string> ids;
  for (const auto& item : items) {
    if (item.kind == TrashItemKind::task) ids.push_back(item.id);
  }
  return ids;
}

}  // namespace velmo
