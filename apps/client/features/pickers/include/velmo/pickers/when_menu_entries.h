#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/models/task_when.h"

namespace velmo {

enum class WhenIcon { day, morning, afternoon, evening, someday, clear, pickDate };

// A row that commits its value; Clear date has none.
struct WhenOptionEntry {
  std::string id;
  std::string label;
  WhenIcon icon = WhenIcon::day;
  std::optional<TaskWhenValue> value;
  bool selected = false;
  std::optional<std::string> trailingLabel;
  bool operator==(const WhenOptionEntry&) const = default;
};

// Today with its times of day behind a disclosure.
struct WhenTodaySubmenuEntry {
  WhenOptionEntry wholeDay;
  std::vector<WhenOptionEntry> slots;
  bool selected = false;
  bool operator==(const WhenTodaySubmenuEntry&) const = default;
};

// Opens the calendar.
struct WhenPickDateEntry {
  std::string label;
  bool selected = false;
  bool operator==(const WhenPickDateEntry&) const = default;
};

using WhenMenuEntry = std::variant<WhenOptionEntry, WhenTodaySubmenuEntry, WhenPickDateEntry>;

struct WhenMenuInputs {
  bool allowClear = false;
  OptionalTaskWhen current;
  std::u16string_view query;
  std::set<TaskWhenSlot> enabledSlots;
  CalendarDay today;
  std::string locale;  // for the short date of Pick a date
};

// The rows of the When picker: the default list for an empty query, else the
// rows for what the query means.
std::vector<WhenMenuEntry> buildWhenMenuEntries(const WhenMenuInputs& inputs);

// "today" for the submenu entry, "date" for Pick a date, else the option's id.
std::string whenEntryId(const WhenMenuEntry& entry);

// A field's text for a When: "When", "Someday", "Today", "This evening",
// "Mar 10, 2026 (evening)".
std::string formatTaskWhenLabel(const std::string& locale, CalendarDay today, const OptionalTaskWhen& when);

}  // namespace velmo
