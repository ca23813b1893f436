/*
 * Builds the short labels that name undo steps in menus, toasts and reports, working from the
 * receipts that writes return. Most functions collect the fields that changed across all rows of a
 * receipt, or compare before and after values, and then pick a fixed label by precedence. Counts
 * go through undoCountLabel, so one task reads "Task" and any other count reads "N Tasks".
 * UndoMenuTitles joins "Undo" or "Redo" with the history's current label, except while a text
 * field has focus.
 */
#include "velmo/app_undo/undo_labels.h"

#include <algorithm>
#include <set>

namespace velmo {

namespace {

// Unions the fields that each row change reports, so a label sees every field changed anywhere in
// the receipt; an empty change list gives an empty set.
template <class F>
std::set<F> changedFields(const std::vector<UndoRowChange<F>>& changes) {
  std::set<F> fields;
  for (const auto& change : changes) {
    for (F field : change.fields()) fields.insert(field);
  }
  return fields;
}

// Task rows carry whole before and after values rather than a field list, so the changed fields
// come from differencesTo on each pair.
std::set<TaskUndoField> changedTaskFields(const TaskFieldsReceipt& receipt) {
  std::set<TaskUndoField> fields;
  for (const auto& change : receipt.changes) {
    for (auto field : change.before.differencesTo(change.after)) fields.insert(field);
  }
  return fields;
}

// True when at least one row differs in at least one of the given fields; unlike changedTaskFields
// it stops at the first hit instead of building the whole set.
bool anyTaskChangeDiffersIn(const TaskFieldsReceipt& receipt, std::initializer_list<TaskUndoField> fields) {
  return std::ranges::any_of(receipt.changes, [&](const TaskFieldsChange& change) {
    const auto differences = change.before.differencesTo(change.after);
    return std::ranges::any_of(fields, [&](TaskUndoField f) { return std::ranges::find(differences, f) != differences.end(); });
  });
}

std::string title(const std::string& prefix, const std::optional<std::string>& label, bool inTextField) {
  // While text is being edited the menu shows the bare verb, and with no label there is nothing to
  // append; e.g. prefix "Undo" with label "Rename Task" gives "Undo Rename Task".
  if (inTextField || !label) return prefix;
  return prefix + " " + *label;
}

}  // namespace

std::string undoCountLabel(std::size_t count, const std::string& verb) {
  // Count 1 gives e.g. "Complete Task"; any other count, zero included, takes the plural form,
  // e.g. 3 and "Delete" give "Delete 3 Tasks".
  if (count == 1) return verb + " Task";
  return verb + " " + std::to_string(count) + " Tasks";
}

std::string statusWriteLabel(const TaskStatusReceipt& receipt, const std::string& verb) {
  const auto ids = receipt.taskIds();
  // A single task with exactly one repeat cycle is named as a repeating task; one task with no
  // cycles or several cycles, and any batch of tasks, fall through to the count label.
  if (ids.size() == 1 && receipt.cycles.size() == 1) return verb + " Repeating Task";
  return undoCountLabel(ids.size(), verb);
}

// The first text holds the subject, which can be a task title; the second is fixed, and it is the
// form the tests expect in breadcrumbs.
UndoLabel taskSkipStepLabel(const std::string& subject) { return UndoLabel("Skip " + subject, "Skip Task"); }

std::string checklistStepLabel(const std::vector<UndoRowChange<ChecklistUndoField>>& changes) {
  // all_of holds for an empty list, so a receipt with no checklist changes, or with changes that
  // list no fields, also reads "Check Item".
  const bool onlyTicks = std::ranges::all_of(changes, [](const auto& change) {
    return std::ranges::all_of(change.fields(), [](auto f) { return f == ChecklistUndoField::completedAt; });
  });
  return onlyTicks ? "Check Item" : "Edit Checklist";
}

std::string taskEditStepLabel(const TaskFieldsReceipt& receipt) {
  using enum TaskUndoField;
  // With no task rows changed, the step is a checklist-only edit, and the checklist helper chooses
  // between ticks and other edits.
  if (receipt.changes.empty()) return checklistStepLabel(receipt.checklistChanges);
  // Task rows and checklist rows changed together get the generic label.
  if (!receipt.checklistChanges.empty()) return "Edit Task";
  const auto fields = changedTaskFields(receipt);
  // These are exact set matches: title alone renames and notes alone edits notes, while any extra
  // field falls through.
  if (fields == std::set{title}) return "Rename Task";
  if (fields == std::set{notes}) return "Edit Notes";
  // Repeat labels apply only when repeat changed without title or notes; e.g. {repeat, when}
  // reaches the repeat check, while {repeat, title} is "Edit Task".
  if (!fields.contains(repeat) || fields.contains(title) || fields.contains(notes)) return "Edit Task";
  // A single row whose repeat changed to empty is enough to label the whole step "Stop repeating".
  const bool stopsRepeating = std::ranges::any_of(receipt.changes, [](const TaskFieldsChange& change) {
    return change.before.repeat != change.after.repeat && !change.after.repeat;
  });
  return stopsRepeating ? "Stop repeating" : "Change repeat";
}

std::string taskWhenStepLabel(CalendarDay today, const OptionalTaskWhen& when) {
  const auto* date = whenDate(when);
  // Only a dated when that equals today reads as moving to Today; a when without a date, or with
  // any other date, reads "Set When".
  return date && date->date == today ? "Move to Today" : "Set When";
}

std::string taskWhenBatchStepLabel(CalendarDay today, const std::vector<OptionalTaskWhen>& whens) {
  if (whens.empty()) return "Set When";
  // Only a batch in which every value equals the first can share the single-task wording; mixed
  // targets read "Set When".
  const bool allSame = std::ranges::all_of(whens, [&](const auto& when) { return when == whens.front(); });
  return allSame ? taskWhenStepLabel(today, whens.front()) : "Set When";
}

std::string taskMoveStepLabel(const TaskFieldsReceipt& receipt) {
  return undoCountLabel(receipt.taskIds().size(), "Move");
}

std::string taskLayoutStepLabel(const TaskFieldsReceipt& receipt) {
  using enum TaskUndoField;
  // A change of section, home type or project in any row counts as a move; otherwise only the
  // ordering changed.
  if (anyTaskChangeDiffersIn(receipt, {sectionId, homeType, projectId})) return taskMoveStepLabel(receipt);
  return "Reorder Tasks";
}

std::string projectStepLabel(const ProjectUndoReceipt& receipt) {
  // Status changes outrank every other field. The first row whose status differs decides the
  // label, and later rows are not looked at.
  for (const auto& change : receipt.project.changes) {
    // A row lacking a before or an after value has no status transition to compare, so it is
    // skipped.
    if (!change.before || !change.after) continue;
    const auto& before = change.before->valueOf(ProjectUndoField::status);
    const auto& after = change.after->valueOf(ProjectUndoField::status);
    if (before == after) continue;
    const auto* status = after.text();
    if (status && *status == "completed") return "Complete Project";
    if (status && *status == "canceled") return "Cancel Project";
    // Any other new status, or a status value without text, reads as reopening.
    return "Reopen Project";
  }
  const auto fields = changedFields(receipt.project.changes);
  // Title wins over area, so a project renamed and moved at once reads "Rename Project"; with
  // neither field changed, the step counts as a reorder.
  if (fields.contains(ProjectUndoField::title)) return "Rename Project";
  if (fields.contains(ProjectUndoField::areaId)) return "Move Project";
  return "Reorder Projects";
}

std::string areaStepLabel(const UndoRowReceipt<AreaUndoField>& receipt) {
  const auto fields = changedFields(receipt.changes);
  // Title outranks parent; any other change, including none, counts as a reorder.
  if (fields.contains(AreaUndoField::title)) return "Rename Area";
  if (fields.contains(AreaUndoField::parentAreaId)) return "Move Area";
  return "Reorder Areas";
}

std::string tagStepLabel(const UndoRowReceipt<TagUndoField>& receipt) {
  const auto fields = changedFields(receipt.changes);
  // Fields are checked in order: name, then color, then parent or shortcut; only changes outside
  // these, or none at all, read as a reorder.
  if (fields.contains(TagUndoField::name)) return "Rename Tag";
  if (fields.contains(TagUndoField::color)) return "Recolor Tag";
  if (fields.contains(TagUndoField::parentTagId) || fields.contains(TagUndoField::shortcut)) return "Edit Tag";
  return "Reorder Tags";
}

std::string projectSectionStepLabel(const UndoRowReceipt<ProjectSectionUndoField>& receipt) {
  // Any section change without a title change is labelled a move.
  return changedFields(receipt.changes).contains(ProjectSectionUndoField::title) ? "Rename Section" : "Move Section";
}

std::string trashStepLabel(const std::vector<TrashItem>& items, const std::string& verb) {
  auto any = [&](TrashItemKind kind) {
    return std::ranges::any_of(items, [kind](const TrashItem& item) { return item.kind == kind; });
  };
  // The highest container kind present names the whole step; e.g. with verb "Delete", items that
  // include an area read "Delete Area" whatever else they hold.
  if (any(TrashItemKind::area)) return verb + " Area";
  if (any(TrashItemKind::project)) return verb + " Project";
  if (any(TrashItemKind::projectSection)) return verb + " Section";
  if (any(TrashItemKind::smartList)) return verb + " Smart List";
  // Only items of kind task are counted for the plural label.
  const auto tasks = std::ranges::count_if(items, [](const TrashItem& item) { return item.kind == TrashItemKind::task; });
  return undoCountLabel(static_cast<std::size_t>(tasks), verb);
}

std::string UndoMenuTitles::undo(const UndoHistoryState& state, bool inTextField) {
  return title("Undo", state.undoLabel, inTextField);
}

std::string UndoMenuTitles::redo(const UndoHistoryState& state, bool inTextField) {
  return title("Redo", state.redoLabel, inTextField);
}

}  // namespace velmo
