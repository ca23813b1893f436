#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/pickers/when_menu_entries.h"

namespace velmo {

struct WhenChosen {
  TaskWhenValue value;
  bool operator==(const WhenChosen&) const = default;
};
struct WhenCleared {
  bool operator==(const WhenCleared&) const = default;
};
// Nothing to hand over (no highlighted row, or the calendar was toggled).
struct WhenNothing {
  bool operator==(const WhenNothing&) const = default;
};
using WhenActivation = std::variant<WhenNothing, WhenChosen, WhenCleared>;

// The When picker while it is shown: its rows for the query, the highlighted
// row (kept by id across rebuilds), the Today submenu and the calendar.
class WhenPickerState {
 public:
  explicit WhenPickerState(WhenMenuInputs inputs);

  const std::vector<WhenMenuEntry>& entries() const { return entries_; }
  std::optional<std::size_t> highlightedIndex() const;
  bool submenuOpen() const { return submenuOpen_; }
  bool calendarExpanded() const { return calendarExpanded_; }

  void setQuery(std::u16string query);
  void moveHighlight(int step);
  // The pointer on a row: highlights it; on the Today row it also opens the
  // submenu. Returns whether the submenu is open over another row, which the
  // view closes after a short delay (the pointer may be on its way into it).
  bool hover(std::size_t index);
  // The Today row's chevron.
  void toggleSubmenu();
  // The forward arrow: taken only on the Today row with its submenu.
  bool openSubmenu();
  // Escape: taken only while the submenu is open, so a closed submenu lets
  // it reach the host, which closes the picker.
  bool closeSubmenu();
  WhenActivation activateHighlighted();
  WhenActivation activate(const WhenMenuEntry& entry);

 private:
  void rebuild();
  bool querying() const;

  WhenMenuInputs inputs_;
  std::u16string query_;
  std::vector<WhenMenuEntry> entries_;
  std::vector<std::string> ids_;
  std::optional<std::string> highlightedId_;
  bool submenuOpen_ = false;
  bool calendarExpanded_ = false;
};

}  // namespace velmo
