/*
 * Supports undo receipts for task field edits. differencesTo names each field whose value differs
 * between two value sets. taskIds collects the distinct tasks a receipt touches, from both task
 * changes and checklist item changes.
 */
#include "velmo/tasks/receipts/task_fields_receipt.h"

#include <algorithm>

namespace velmo {

std::vector<TaskUndoField> TaskFieldValues::differencesTo(const TaskFieldValues& other) const {
  using enum TaskUndoField;
  // The order of this array fixes the order of the returned fields. An undo field without an entry
  // here is never reported as changed.
  const std::pair<TaskUndoField, bool> equalities[] = {
      {title, this->title == other.title},
      {notes, this->notes == other.notes},
      {homeType, this->homeType == other.homeType},
      {areaId, this->areaId == other.areaId},
      {projectId, this->projectId == other.projectId},
      {sectionId, this->sectionId == other.sectionId},
      {whenKind, this->whenKind == other.whenKind},
      {whenOn, this->whenOn == other.whenOn},
      {whenSlot, this->whenSlot == other.whenSlot},
      {deadlineOn, this->deadlineOn == other.deadlineOn},
      {reminderTime, this->reminderTime == other.reminderTime},
      {todaySortKey, this->todaySortKey == other.todaySortKey},
      {sortKey, this->sortKey == other.sortKey},
      {recurrenceInstanceOn, this->recurrenceInstanceOn == other.recurrenceInstanceOn},
      {tags, this->tags == other.tags},
      {repeat, this->repeat == other.repeat},
  };
  std::vector<TaskUndoField> differing;
  for (const auto& [field, equal] : equalities) {
    if (!equal) differing.push_back(field);
  }
  return differing;
}

std::vector<std::string> TaskFieldsReceipt::taskIds() const {
  std::vector<std::string> ids;
  // A linear search keeps ids in first-seen order and drops repeats.
  auto add = [&](const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const auto& change : changes) add(change.taskId);
  for (const auto& change : checklistChanges) {
    // The before snapshot is preferred and after is the fallback, so items that were created and
    // items that were removed both count. A change with neither snapshot is skipped.
    const auto& snapshot = change.before ? change.before : change.after;
    if (!snapshot) continue;
    const SqlValue taskId = snapshot->valueOf(ChecklistUndoField::taskId);  // a copy: text() points into it
    // A task id whose value is not text adds nothing.
    if (const auto* text = taskId.text()) add(*text);
  }
  return ids;
}

}  // namespace velmo
