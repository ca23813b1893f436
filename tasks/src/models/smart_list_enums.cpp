/*
 * Supplies display labels for Has properties and operators, and reads an optional icon colour key.
 */
#include "velmo/tasks/models/smart_list_enums.h"

namespace velmo {

std::string_view label(SmartListHasProperty property) {
  switch (property) {
    case SmartListHasProperty::checklist: return "Checklist";
    case SmartListHasProperty::unfinishedChecklistItems: return "Unfinished checklist items";
    case SmartListHasProperty::notes: return "Notes";
    case SmartListHasProperty::reminder: return "Reminder";
    case SmartListHasProperty::repeats: return "Repeats";
    case SmartListHasProperty::attachment: return "Attachment";
    case SmartListHasProperty::deadline: return "Deadline";
    case SmartListHasProperty::whenDate: return "When date";
  }
  // Reached only for a value outside the listed enumerators, and returns an empty label.
  return {};
}

std::string_view label(SmartListHasOperator op) {
  // Any operator other than has gets the negative label.
  return op == SmartListHasOperator::has ? "Has" : "Doesn't have";
}

std::optional<IconColor> iconColorFromStorageKey(const std::optional<std::string>& key) {
  // A missing key and an unknown key both give no colour.
  if (!key) return std::nullopt;
  return tryParse<IconColor>(*key);
}

}  // namespace velmo
