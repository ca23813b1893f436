/*
 * Builds the rows of the When menu for a task. With a blank query the rows are fixed: Today with
 * any enabled slots, Someday, a pick-a-date row and, when a value is set, Clear. With a query,
 * rows come from TaskDateQueryParser: every coming date of a named weekday, or the someday, clear
 * or parsed-day answer. Dated rows are marked selected when their date and slot equal the current
 * value.
 */
#include "velmo/pickers/when_menu_entries.h"

#include <array>
#include <cstdio>

#include "velmo/pickers/picker_date_formats.h"
#include "velmo/pickers/task_date_query_parser.h"
#include "velmo/tasks/domain/lower_case.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// TaskWhenSlot::day has no entry, so slotWords returns null for it.
struct SlotWords {
  TaskWhenSlot slot;
  std::string_view name;       // "morning"
  std::string_view thisLabel;  // "This morning"
  WhenIcon icon;
};

constexpr std::array<SlotWords, 3> kSlots{{
    {TaskWhenSlot::morning, "morning", "This morning", WhenIcon::morning},
    {TaskWhenSlot::afternoon, "afternoon", "This afternoon", WhenIcon::afternoon},
    {TaskWhenSlot::evening, "evening", "This evening", WhenIcon::evening},
}};

const SlotWords* slotWords(TaskWhenSlot slot) {
  for (const SlotWords& words : kSlots) {
    if (words.slot == slot) return &words;
  }
  return nullptr;
}

// Only dated values compare here; the someday row uses isSomeday instead.
bool isSelected(const OptionalTaskWhen& current, const std::optional<TaskWhenValue>& value) {
  const TaskWhenDate* chosen = whenDate(current);
  if (!chosen || !value) return false;
  const auto* option = std::get_if<TaskWhenDate>(&*value);
  return option && option->date == chosen->date && option->slot == chosen->slot;
}

WhenOptionEntry option(std::string id, std::string label, WhenIcon icon, std::optional<TaskWhenValue> value,
                       const OptionalTaskWhen& current, std::optional<std::string> trailing = std::nullopt) {
  const bool selected = isSelected(current, value);
  return WhenOptionEntry{std::move(id), std::move(label), icon, std::move(value), selected, std::move(trailing)};
}

WhenOptionEntry somedayOption(const OptionalTaskWhen& current) {
  return WhenOptionEntry{"someday", "Someday", WhenIcon::someday, TaskWhenValue{TaskWhenSomeday{}}, isSomeday(current),
                         std::nullopt};
}

// Carries no value and is never shown selected.
WhenOptionEntry clearOption() { return WhenOptionEntry{"clear", "Clear date", WhenIcon::clear, std::nullopt, false, {}}; }

std::vector<WhenMenuEntry> defaultEntries(const WhenMenuInputs& in) {
  std::vector<WhenMenuEntry> entries;
  std::vector<WhenOptionEntry> slots;
  for (const SlotWords& words : kSlots) {
    // Disabled slots get no row.
    if (!in.enabledSlots.contains(words.slot)) continue;
    slots.push_back(option("this-" + std::string(words.name), std::string(words.thisLabel), words.icon,
                           TaskWhenValue{TaskWhenDate{in.today, words.slot}}, in.current));
  }
  const TaskWhenValue todayValue{TaskWhenDate{in.today, TaskWhenSlot::day}};
  // With morning or afternoon enabled, Today and its slot rows form a submenu that is selected
  // when any of them is; with only evening or no slot enabled, they stay flat rows.
  if (in.enabledSlots.contains(TaskWhenSlot::morning) || in.enabledSlots.contains(TaskWhenSlot::afternoon)) {
    WhenOptionEntry wholeDay = option("today-day", "Today", WhenIcon::day, todayValue, in.current);
    bool selected = wholeDay.selected;
    for (const WhenOptionEntry& slot : slots) selected = selected || slot.selected;
    entries.emplace_back(WhenTodaySubmenuEntry{std::move(wholeDay), std::move(slots), selected});
  } else {
    entries.emplace_back(option("today", "Today", WhenIcon::day, todayValue, in.current));
    for (WhenOptionEntry& slot : slots) entries.emplace_back(std::move(slot));
  }
  entries.emplace_back(somedayOption(in.current));
  const TaskWhenDate* dated = whenDate(in.current);
  // Shows the current date, or "Pick a date" when there is none; the flag is set only for a date
  // other than today.
  entries.emplace_back(WhenPickDateEntry{dated ? formatShortDate(dated->date, in.locale) : "Pick a date",
                                         dated && dated->date != in.today});
  // Clear is offered only when a value is set.
  if (in.current) entries.emplace_back(clearOption());
  return entries;
}

// Produces text such as "2024-05-31T00:00:00.000", giving each weekday row a distinct id.
std::string isoMidnight(CalendarDay day) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT00:00:00.000", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

// Like the weekday sub-parser's pattern, but further words may follow the weekday, as in "fri
// evening".
bool namesWeekday(std::u16string_view query) {
  return compiledOnce(u"^(?:(?:next|this)\\s+)?(?:mon(?:day)?|tue(?:sday)?|wed(?:nesday)?|thu(?:rsday)?|fri(?:day)?|"
                      u"sat(?:urday)?|sun(?:day)?)(?:\\s|$)",
                      Regex::Case::sensitive)
      .test(fromUtf8(toLowerCase(toUtf8(query))));
}

std::vector<WhenMenuEntry> parsedDateEntries(const WhenMenuInputs& in, std::u16string_view query,
                                             const ParsedDateQueryResult& result) {
  // Callers pass only results that carry a date.
  const CalendarDay date = *result.date;
  const bool bareDay = compiledOnce(u"^\\d{1,2}$", Regex::Case::sensitive).test(query);
  const bool isToday = date == in.today;
  // result.label has the form "Friday, May 31, 2024", so the text before the first comma is the
  // weekday.
  const std::string weekdayName = result.label.substr(0, result.label.find(','));
  std::string dayName = weekdayName;
  // Row name: Today, the weekday when the query named one, Tomorrow, or, beyond 6 days ahead, the
  // relative label such as "In 12 days"; otherwise the weekday stays.
  if (isToday) {
    dayName = "Today";
  } else if (namesWeekday(query)) {
    dayName = weekdayName;
  } else if (result.relativeLabel == "Tomorrow") {
    dayName = "Tomorrow";
  } else if (calendarDaysBetween(in.today, date) > 6) {
    dayName = *result.relativeLabel;
  }
  // A bare day number shows "31 May, 2024"; other queries show the label without its year,
  // "Friday, May 31".
  const std::string dateText =
      bareDay ? TaskDateQueryParser::formatDayMonthYear(date) : result.label.substr(0, result.label.rfind(", "));

  const auto wholeDayRow = [&] {
    return option(isToday ? "today" : "parsed-day", bareDay ? dateText : dayName + " (" + dateText + ")",
                  WhenIcon::day, TaskWhenValue{TaskWhenDate{date, TaskWhenSlot::day}}, in.current);
  };
  const auto slotRow = [&](const SlotWords& words) {
    std::string label = bareDay   ? dateText + " " + std::string(words.name)
                        : isToday ? std::string(words.thisLabel)
                                  : dayName + " " + std::string(words.name);
    // Today's rows reuse the default ids, such as "today" and "this-evening", while other days use
    // parsed- ids.
    return option((isToday ? "this-" : "parsed-") + std::string(words.name), std::move(label), words.icon,
                  TaskWhenValue{TaskWhenDate{date, words.slot}}, in.current);
  };

  std::vector<WhenMenuEntry> entries;
  const SlotWords* named = result.slot ? slotWords(*result.slot) : nullptr;
  // No slot word gives the whole day plus each enabled slot; a slot word for an enabled slot gives
  // that row alone; a slot word for a disabled slot gives the whole day instead.
  if (!named) {
    entries.emplace_back(wholeDayRow());
    for (const SlotWords& words : kSlots) {
      if (in.enabledSlots.contains(words.slot)) entries.emplace_back(slotRow(words));
    }
  } else if (in.enabledSlots.contains(named->slot)) {
    entries.emplace_back(slotRow(*named));
  } else {
    entries.emplace_back(wholeDayRow());
  }
  return entries;
}

std::vector<WhenMenuEntry> queryEntries(const WhenMenuInputs& in, std::u16string_view query) {
  std::vector<WhenMenuEntry> entries;
  // A bare weekday name takes priority and lists each coming date, with the relative label as
  // trailing text.
  if (const auto weekdays = kTaskDateQueryParser.parseWeekdayOccurrences(query, in.today)) {
    for (const ParsedDateQueryResult& result : *weekdays) {
      entries.emplace_back(option("weekday-" + isoMidnight(*result.date),
                                  TaskDateQueryParser::formatCompactDate(*result.date, in.today), WhenIcon::day,
                                  TaskWhenValue{TaskWhenDate{*result.date, TaskWhenSlot::day}}, in.current,
                                  result.relativeLabel));
    }
    return entries;
  }
  const auto result = kTaskDateQueryParser.parse(query, in.today);
  if (!result) return entries;
  if (result->isSomeday) {
    entries.emplace_back(somedayOption(in.current));
  } else if (result->isClear) {
    // Clear only appears when there is a value to clear.
    if (in.current) entries.emplace_back(clearOption());
  } else if (result->date) {
    return parsedDateEntries(in, query, *result);
  }
  return entries;
}

}  // namespace

std::vector<WhenMenuEntry> buildWhenMenuEntries(const WhenMenuInputs& inputs) {
  // Only a blank trimmed query gives the default rows.
  const std::u16string_view query = trimmed(inputs.query);
  return query.empty() ? defaultEntries(inputs) : queryEntries(inputs, query);
}

std::string whenEntryId(const WhenMenuEntry& entry) {
  // The Today submenu answers "today", and the pick-a-date row "date".
  if (const auto* plain = std::get_if<WhenOptionEntry>(&entry)) return plain->id;
  if (std::holds_alternative<WhenTodaySubmenuEntry>(entry)) return "today";
  return "date";
}

// No value reads "When"; today reads "Today" or the slot's form such as "This morning"; other days
// read the short date followed by the slot name, such as " (evening)".
std::string formatTaskWhenLabel(const std::string& locale, CalendarDay today, const OptionalTaskWhen& when) {
  if (!when) return "When";
  const TaskWhenDate* dated = whenDate(when);
  if (!dated) return "Someday";
  const SlotWords* words = slotWords(dated->slot);
  if (dated->date == today) return words ? std::string(words->thisLabel) : "Today";
  std::string label = formatShortDate(dated->date, locale);
  if (words) label += " (" + std::string(words->name) + ")";
  return label;
}

}  // namespace velmo
