/*
 * Lists the tasks that a status receipt or a trash receipt affects, and gives trash items a
 * printable kind name and a key.
 */
#include "velmo/tasks/receipts/task_status_receipt.h"

namespace velmo {

// No deduplication happens here: a task found in both changes and cycles appears twice.
std::vector<std::string> TaskStatusReceipt::taskIds() const {
  std::vector<std::string> ids;
  for (const auto& change : changes) ids.push_back(change.taskId);
  for (const auto& cycle : cycles) ids.push_back(cycle.taskId);
  return ids;
}

std::string toString(TrashItemKind kind) {
  switch (kind) {
    case TrashItemKind::task: return "TrashItemKind.task";
    case TrashItemKind::project: return "TrashItemKind.project";
    case TrashItemKind::projectSection: return "TrashItemKind.projectSection";
    case TrashItemKind::area: return "TrashItemKind.area";
    case TrashItemKind::smartList: return "TrashItemKind.smartList";
  }
  // Reached only for a value outside the five listed kinds.
  return "TrashItemKind.unknown";
}

// Drops everything up to the dot: a projectSection item with id s1 gives "projectSection:s1".
std::string TrashItem::key() const {
  const std::string text = toString(kind);
  return text.substr(text.find('.') + 1) + ":" + id;
}

// Only task items count; project, section, area and smart list items add no ids.
std::vector<std::string> TrashGroupReceipt::taskIds() const {
  std::vector<std::string> ids;
  for (const auto& item : items) {
    if (item.kind == TrashItemKind::task) ids.push_back(item.id);
  }
  return ids;
}

}  // namespace velmo
