#pragma once

#include <string>
#include <utility>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/tasks/receipts/task_fields_receipt.h"
#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/receipts/undo_fields.h"
#include "velmo/tasks/receipts/undo_rows.h"
#include "velmo/undo_history/undo_outcome.h"

namespace velmo {

// A step's name twice: as menus and toasts show it, and as diagnostics may
// carry it. Reports leave the machine, so the report form never holds what
// the user typed (a task's title).
struct UndoLabel {
  std::string text;
  std::string report;

  // A label built from fixed words only: both forms are the same.
  UndoLabel(std::string fixedText) : report(fixedText) { text = std::move(fixedText); }  // NOLINT: implicit on purpose
  UndoLabel(std::string shown, std::string reported) : text(std::move(shown)), report(std::move(reported)) {}
  UndoLabel(const char* fixedText) : UndoLabel(std::string(fixedText)) {}

  bool operator==(const UndoLabel&) const = default;
};

// "Complete Task", "Move 0 Tasks".
std::string undoCountLabel(std::size_t count, const std::string& verb);
// "Complete Repeating Task" for one task whose only entry is a repeat cycle.
std::string statusWriteLabel(const TaskStatusReceipt& receipt, const std::string& verb);
// "Skip <title>" in menus, "Skip Task" in reports.
UndoLabel taskSkipStepLabel(const std::string& subject);
std::string taskEditStepLabel(const TaskFieldsReceipt& receipt);
std::string checklistStepLabel(const std::vector<UndoRowChange<ChecklistUndoField>>& changes);
std::string taskWhenStepLabel(CalendarDay today, const OptionalTaskWhen& when);
std::string taskWhenBatchStepLabel(CalendarDay today, const std::vector<OptionalTaskWhen>& whens);
std::string taskLayoutStepLabel(const TaskFieldsReceipt& receipt);
std::string taskMoveStepLabel(const TaskFieldsReceipt& receipt);
std::string projectStepLabel(const ProjectUndoReceipt& receipt);
std::string areaStepLabel(const UndoRowReceipt<AreaUndoField>& receipt);
std::string tagStepLabel(const UndoRowReceipt<TagUndoField>& receipt);
std::string projectSectionStepLabel(const UndoRowReceipt<ProjectSectionUndoField>& receipt);
// The widest kind names the step: an area over a project over a section over
// a smart list over tasks.
std::string trashStepLabel(const std::vector<TrashItem>& items, const std::string& verb);

// The Edit menu's titles: "Undo <label>", or plain "Undo" with nothing to
// undo or while a text field has the focus (its own undo answers then).
struct UndoMenuTitles {
  static std::string undo(const UndoHistoryState& state, bool inTextField);
  static std::string redo(const UndoHistoryState& state, bool inTextField);
};

}  // namespace velmo
