/*
 * Holds the live state of a "when" picker menu: the typed query, the highlighted entry, whether
 * the Today submenu is open and whether the calendar is expanded. Each query change rebuilds the
 * entries from the stored inputs with buildWhenMenuEntries and mirrors their ids into ids_. The
 * highlight is stored as an id and turned back into an index against ids_, so it can outlive a
 * rebuild. Keyboard and pointer methods move the highlight and open or close the submenu. activate
 * turns an entry into a chosen value, a clear or nothing, and closes the submenu.
 */
#include "velmo/pickers/when_picker_state.h"

#include "velmo/pickers/picker_highlight.h"
#include "velmo/utf16_text/blanks.h"

namespace velmo {

WhenPickerState::WhenPickerState(WhenMenuInputs inputs) : inputs_(std::move(inputs)) {
  const TaskWhenDate* dated = whenDate(inputs_.current);
  // The calendar starts expanded only when the current value is a dated value on a day other than
  // today.
  calendarExpanded_ = dated && dated->date != inputs_.today;
  // Clearing is offered only when there is a current value to clear.
  inputs_.allowClear = inputs_.current.has_value();
  rebuild();
}

void WhenPickerState::rebuild() {
  // The query is copied into the inputs first so that the rebuilt entries reflect it.
  inputs_.query = query_;
  entries_ = buildWhenMenuEntries(inputs_);
  ids_.clear();
  for (const WhenMenuEntry& entry : entries_) ids_.push_back(whenEntryId(entry));
}

bool WhenPickerState::querying() const { return !trimmed(query_).empty(); }

std::optional<std::size_t> WhenPickerState::highlightedIndex() const {
  return velmo::highlightedIndex(ids_, highlightedId_, querying());
}

void WhenPickerState::setQuery(std::u16string query) {
  query_ = std::move(query);
  // The old highlight and submenu may refer to entries the new query removes, so both are reset
  // before rebuilding.
  submenuOpen_ = false;
  highlightedId_.reset();
  rebuild();
}

void WhenPickerState::moveHighlight(int step) {
  // With no entries there is nothing to step over, and the highlight is left as it is.
  if (entries_.empty()) return;
  highlightedId_ = movedHighlight(ids_, highlightedIndex(), step);
  const auto index = highlightedIndex();
  // Moving off the Today submenu entry, or onto no entry, closes its submenu. Landing on that
  // entry leaves the submenu as it was.
  if (!index || !std::holds_alternative<WhenTodaySubmenuEntry>(entries_[*index])) submenuOpen_ = false;
}

bool WhenPickerState::hover(std::size_t index) {
  if (index >= entries_.size()) return false;
  highlightedId_ = ids_[index];
  const bool onToday = std::holds_alternative<WhenTodaySubmenuEntry>(entries_[index]);
  if (onToday) submenuOpen_ = true;
  // Hovering the Today entry opens the submenu and returns false. Hovering any other entry does
  // not close an open submenu and returns true while it stays open. Out-of-range indices return
  // false and change nothing.
  return submenuOpen_ && !onToday;
}

void WhenPickerState::toggleSubmenu() {
  // Only the first Today submenu entry is used: it is highlighted and the submenu flips. Without
  // such an entry the call does nothing.
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    if (!std::holds_alternative<WhenTodaySubmenuEntry>(entries_[index])) continue;
    highlightedId_ = ids_[index];
    submenuOpen_ = !submenuOpen_;
    return;
  }
}

bool WhenPickerState::openSubmenu() {
  const auto index = highlightedIndex();
  if (!index || !std::holds_alternative<WhenTodaySubmenuEntry>(entries_[*index])) return false;
  submenuOpen_ = true;
  return true;
}

bool WhenPickerState::closeSubmenu() {
  if (!submenuOpen_) return false;
  submenuOpen_ = false;
  return true;
}

WhenActivation WhenPickerState::activateHighlighted() {
  const auto index = highlightedIndex();
  if (!index) return WhenNothing{};
  return activate(entries_[*index]);
}

WhenActivation WhenPickerState::activate(const WhenMenuEntry& entry) {
  submenuOpen_ = false;
  if (const auto* option = std::get_if<WhenOptionEntry>(&entry)) {
    if (!option->value) return WhenCleared{};
    return WhenChosen{*option->value};
  }
  // A Today submenu entry chooses its whole-day value.
  if (const auto* today = std::get_if<WhenTodaySubmenuEntry>(&entry)) return WhenChosen{*today->wholeDay.value};
  // Any other entry kind toggles the calendar and chooses nothing.
  calendarExpanded_ = !calendarExpanded_;
  return WhenNothing{};
}

}  // namespace velmo
