/*
 * Turns a typed date query into a calendar day, with an optional part of the day, and formats days
 * for display. parse lowercases and collapses the query, answers the someday and clear keywords,
 * and pulls out a morning, afternoon, evening or tonight word. It then tries fixed-phrase
 * sub-parsers in a set order before falling back to the task title parser, and the first day found
 * wins. Calendar arithmetic goes through helpers that return no day rather than leave the range of
 * std::chrono::year. parseWeekdayOccurrences separately lists every coming date of a named
 * weekday.
 */
#include "velmo/pickers/task_date_query_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/title_parser/task_natural_language_parser.h"
#include "velmo/utf16_text/regex.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

using namespace std::chrono;

// Index 0 is Monday, so an ISO weekday number minus one selects the name.
constexpr std::array<std::string_view, 7> kWeekdayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                        "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};

struct MonthWord {
  std::u16string_view word;
  unsigned month;
};
// Short and full spellings of each month; monthOfWord needs an exact match.
constexpr std::array<MonthWord, 24> kMonthWords{{{u"jan", 1},  {u"january", 1},  {u"feb", 2},    {u"february", 2},
                                                 {u"mar", 3},  {u"march", 3},    {u"apr", 4},    {u"april", 4},
                                                 {u"may", 5},  {u"jun", 6},      {u"june", 6},   {u"jul", 7},
                                                 {u"july", 7}, {u"aug", 8},      {u"august", 8}, {u"sep", 9},
                                                 {u"sept", 9}, {u"september", 9}, {u"oct", 10},  {u"october", 10},
                                                 {u"nov", 11}, {u"november", 11}, {u"dec", 12}, {u"december", 12}}};

// Lists the same 24 words as kMonthWords, so a month captured by a pattern built from it always
// has an entry there. The anchored regex backtracks from a short spelling to a longer one, so
// "january 5" still matches.
constexpr std::u16string_view kMonthAlternation =
    u"jan|january|feb|february|mar|march|apr|april|may|jun|june|jul|july|aug|august|sep|sept|september|oct|october|"
    u"nov|november|dec|december";

// Upper bound, in UTF-16 units after normalising, on the queries parse will try to read.
constexpr std::size_t kLongestDateQuery = 200;

// Case-sensitive because every query is lowercased before matching, so all patterns are written in
// lower case.
const Regex& pattern(const std::u16string& source) { return compiledOnce(source, Regex::Case::sensitive); }

std::optional<unsigned> monthOfWord(std::u16string_view word) {
  for (const MonthWord& entry : kMonthWords) {
    if (entry.word == word) return entry.month;
  }
  return std::nullopt;
}

// A run of ASCII digits as a bounded integer; none when it does not fit.
std::optional<std::int64_t> readNumber(std::u16string_view digits) {
  std::string ascii;
  ascii.reserve(digits.size());
  for (char16_t unit : digits) {
    // Any unit outside '0' to '9' rejects the whole run, so narrowing each unit to char loses
    // nothing.
    if (unit < u'0' || unit > u'9') return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // from_chars reports an empty run as invalid and a value above the int64 maximum, such as
  // 9999999999999999999, as out of range; both, like any unread tail, give no number.
  if (error != std::errc{} || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> readGroup(const RegexMatch& match, std::size_t index) {
  const auto text = match.group(index);
  // A group that took no part in the match yields no number.
  if (!text) return std::nullopt;
  return readNumber(*text);
}

// Monday is 1 and Sunday 7.
unsigned isoWeekday(CalendarDay day) { return weekday{sys_days{day}}.iso_encoding(); }

std::u16string normalised(std::u16string_view query) {
  // Lowercases through UTF-8, then replaces each whitespace run with one space and trims the ends,
  // so "  Next   FRI " becomes "next fri" and an all-blank query becomes empty.
  const std::u16string lower = fromUtf8(toLowerCase(toUtf8(query)));
  std::u16string collapsed;
  std::size_t from = 0;
  for (const RegexMatch& blank : searchAll(pattern(u"\\s+"), lower)) {
    collapsed.append(lower, from, blank.start() - from);
    collapsed.push_back(u' ');
    from = blank.end();
  }
  collapsed.append(lower, from);
  const auto first = collapsed.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return collapsed.substr(first, collapsed.find_last_not_of(u' ') - first + 1);
}

std::optional<CalendarDay> validDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Ranges are checked before the casts, so large or negative inputs never wrap into a plausible
  // month, day or year.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (year < static_cast<int>(std::chrono::year::min()) || year > static_cast<int>(std::chrono::year::max())) {
    return std::nullopt;
  }
  const CalendarDay date{std::chrono::year{static_cast<int>(year)}, std::chrono::month{static_cast<unsigned>(month)},
                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects days the month lacks, such as 2023-02-30 or 2023-02-29.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::optional<CalendarDay> addMonths(CalendarDay date, std::int64_t count) {
  // Only forward counts of at most 12 * 65536 months are taken, which keeps the month arithmetic
  // well inside int64.
  constexpr std::int64_t kMonthsInCalendar = 12 * 65536;
  if (count < 0 || count > kMonthsInCalendar) return std::nullopt;
  // Counts months from year 0 and splits the total back; for 2024-01-31 plus 1 the total is 24289,
  // giving year 2024 and month 2.
  const std::int64_t total = static_cast<int>(date.year()) * std::int64_t{12} +
                             (static_cast<unsigned>(date.month()) - 1) + count;
  const std::int64_t year = total / 12;
  const std::int64_t month = total % 12 + 1;
  if (year > static_cast<int>(std::chrono::year::max())) return std::nullopt;
  const auto lastDay = year_month_day_last{std::chrono::year{static_cast<int>(year)},
                                           month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
  // The day is clamped to the target month's last day, so that example yields 2024-02-29 rather
  // than a nonexistent February 31.
  const unsigned day = std::min(static_cast<unsigned>(date.day()), static_cast<unsigned>(lastDay.day()));
  return validDate(year, month, day);
}

CalendarDay nextWeekday(CalendarDay from, unsigned target) {
  // Days forward to the target ISO weekday, 0 when from already is that weekday: from a Wednesday
  // (3) to Saturday (6) is (6 + 7 - 3) % 7 = 3. If the step leaves the calendar, from itself is
  // returned.
  const auto ahead = (target + 7 - isoWeekday(from)) % 7;
  return addCalendarDays(from, ahead).value_or(from);
}

std::optional<CalendarDay> parseAlias(std::u16string_view text, CalendarDay today) {
  if (text == u"today" || text == u"tod" || text == u"tonight") return today;
  if (text == u"tomorrow" || text == u"tom" || text == u"tmrw" || text == u"tmr") return addCalendarDays(today, 1);
  return std::nullopt;
}

// Matches forms such as "in 3 days", "+2w" or "5 months"; parse reuses it to tell an offset that
// ran off the calendar from text that is no offset at all.
const Regex& offsetPattern() { return pattern(u"^(?:in\\s+)?\\+?(\\d+)\\s*(d|days?|w|weeks?|m|months?)$"); }

std::optional<CalendarDay> parseOffset(std::u16string_view text, CalendarDay today) {
  const auto match = offsetPattern().search(text);
  if (!match) return std::nullopt;
  const auto count = readGroup(*match, 1);
  if (!count) return std::nullopt;
  // The unit group always takes part and starts with d, w or m, and that first letter picks the
  // step.
  switch (match->group(2)->front()) {
    case u'd':
      return addCalendarDays(today, *count);
    case u'w':
      // Keeps the multiplication by 7 inside int64.
      if (*count > std::numeric_limits<std::int64_t>::max() / 7) return std::nullopt;
      return addCalendarDays(today, *count * 7);
    // Only m reaches here; months go through addMonths, which clamps the day.
    default:
      return addMonths(today, *count);
  }
}

std::optional<CalendarDay> parseWeekday(std::u16string_view text, CalendarDay today) {
  const auto match =
      pattern(u"^(?:(next|this)\\s+)?(mon(?:day)?|tue(?:sday)?|wed(?:nesday)?|thu(?:rsday)?|fri(?:day)?|"
              u"sat(?:urday)?|sun(?:day)?)$")
          .search(text);
  if (!match) return std::nullopt;
  // The first three letters identify the weekday, and the search below always stops because the
  // group matched one of these prefixes.
  const std::u16string_view prefix = match->group(2)->substr(0, 3);
  constexpr std::array<std::u16string_view, 7> kPrefixes{u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
  unsigned target = 1;
  while (kPrefixes[target - 1] != prefix) ++target;
  // Today counts as the target when it already is that weekday, and only "next" then moves a full
  // week. On a Wednesday, "fri" is 2 days ahead, "wed" and "this wed" are today, and "next wed" is
  // 7 days ahead.
  unsigned ahead = (target + 7 - isoWeekday(today)) % 7;
  if (ahead == 0 && match->group(1) == u"next") ahead = 7;
  return addCalendarDays(today, ahead);
}

std::optional<CalendarDay> parseAnchor(std::u16string_view text, CalendarDay today) {
  // The coming Saturday: today on a Saturday, six days ahead on a Sunday.
  if (text == u"weekend" || text == u"this weekend") return nextWeekday(today, 6);
  // Always the following Monday: 8 - 1 = 7 days on a Monday, 8 - 7 = 1 day on a Sunday.
  if (text == u"next week") return addCalendarDays(today, 8 - isoWeekday(today));
  // The coming Friday, today included.
  if (text == u"end of week" || text == u"eow") return nextWeekday(today, 5);
  if (text == u"end of month" || text == u"eom") {
    // The last day of the current month, even when today already is that day.
    return CalendarDay{year_month_day_last{today.year(), month_day_last{today.month()}}};
  }
  return std::nullopt;
}

std::optional<CalendarDay> parseBareDay(std::u16string_view text, CalendarDay today) {
  // A bare "15" means the next day numbered 15 on or after today.
  const auto match = pattern(u"^(\\d{1,2})$").search(text);
  if (!match) return std::nullopt;
  const auto day = readGroup(*match, 1);
  if (!day || *day < 1 || *day > 31) return std::nullopt;
  const CalendarDay firstOfMonth = today.year() / today.month() / 1;
  // Scans the current month and the 11 after it, skipping months without that day: on 2024-04-20,
  // "31" passes April and returns 2024-05-31.
  for (int ahead = 0; ahead < 12; ++ahead) {
    const auto month = addMonths(firstOfMonth, ahead);
    if (!month) return std::nullopt;
    const auto candidate = validDate(static_cast<int>(month->year()), static_cast<unsigned>(month->month()), *day);
    if (candidate && *candidate >= today) return candidate;
  }
  return std::nullopt;
}

std::optional<CalendarDay> forwardDate(CalendarDay today, std::int64_t month, std::int64_t day,
                                       std::optional<std::u16string_view> yearText) {
  // An explicit year is used as written, with no rolling forward.
  if (yearText) {
    const auto year = readNumber(*yearText);
    if (!year) return std::nullopt;
    return validDate(*year, month, day);
  }
  // Without a year, a date already past this year moves to next year: on 2024-06-10, March 5 gives
  // 2025-03-05. If the date does not exist this year, no day is returned.
  const int year = static_cast<int>(today.year());
  const auto candidate = validDate(year, month, day);
  if (candidate && *candidate < today) return validDate(std::int64_t{year} + 1, month, day);
  return candidate;
}

std::optional<CalendarDay> parseExplicitDate(std::u16string_view text, CalendarDay today) {
  // Patterns go from most to least specific: ISO year-month-day, then month/day with an optional
  // year, then a month word before or after the day, then a bare ordinal.
  if (const auto iso = pattern(u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})$").search(text)) {
    const auto year = readGroup(*iso, 1), month = readGroup(*iso, 2), day = readGroup(*iso, 3);
    if (!year || !month || !day) return std::nullopt;
    return validDate(*year, *month, *day);
  }
  // Month comes first: "3/4" is March 4, rolled to next year when already past, and "3/4/25" is
  // 2025-03-04, since a two-digit year gets 2000 added while a three- or four-digit one is used as
  // is.
  if (const auto slash = pattern(u"^(\\d{1,2})/(\\d{1,2})(?:/(\\d{2,4}))?$").search(text)) {
    const auto month = readGroup(*slash, 1), day = readGroup(*slash, 2);
    if (!month || !day) return std::nullopt;
    if (const auto yearText = slash->group(3)) {
      auto year = readNumber(*yearText);
      if (!year) return std::nullopt;
      if (yearText->size() == 2) *year += 2000;
      return validDate(*year, *month, *day);
    }
    return forwardDate(today, *month, *day, std::nullopt);
  }
  const std::u16string alternation{kMonthAlternation};
  const auto monthFirst =
      pattern(u"^(?:(" + alternation + u")\\s+)?(\\d{1,2})(?:st|nd|rd|th)?(?:,?\\s+(\\d{4}))?$").search(text);
  // The month word is optional in the pattern, so a match without it, such as "5th", is passed
  // over here and reaches the ordinal branch.
  if (monthFirst && monthFirst->group(1)) {
    const auto day = readGroup(*monthFirst, 2);
    if (!day) return std::nullopt;
    return forwardDate(today, *monthOfWord(*monthFirst->group(1)), *day, monthFirst->group(3));
  }
  if (const auto dayFirst =
          pattern(u"^(\\d{1,2})(?:st|nd|rd|th)?\\s+(" + alternation + u")(?:,?\\s+(\\d{4}))?$").search(text)) {
    const auto day = readGroup(*dayFirst, 1);
    if (!day) return std::nullopt;
    return forwardDate(today, *monthOfWord(*dayFirst->group(2)), *day, dayFirst->group(3));
  }
  // An ordinal alone means this month's day if it is still ahead, else next month's; on
  // 2024-01-31, "30th" tries January 30, which is past, then February 30, which does not exist, so
  // no day results.
  if (const auto ordinal = pattern(u"^(\\d{1,2})(?:st|nd|rd|th)$").search(text)) {
    const auto day = readGroup(*ordinal, 1);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    const auto thisMonth = validDate(static_cast<int>(today.year()), static_cast<unsigned>(today.month()), *day);
    if (thisMonth && *thisMonth >= today) return thisMonth;
    const auto nextMonth = addMonths(today.year() / today.month() / 1, 1);
    if (!nextMonth) return std::nullopt;
    return validDate(static_cast<int>(nextMonth->year()), static_cast<unsigned>(nextMonth->month()), *day);
  }
  return std::nullopt;
}

// Noon of the local day: a reference time that no daylight-saving change
// moves to another day.
Instant localNoon(CalendarDay day) {
  std::tm parts{};
  parts.tm_year = static_cast<int>(day.year()) - 1900;
  parts.tm_mon = static_cast<int>(static_cast<unsigned>(day.month())) - 1;
  parts.tm_mday = static_cast<int>(static_cast<unsigned>(day.day()));
  parts.tm_hour = 12;
  // -1 lets mktime decide whether daylight saving applies on that day.
  parts.tm_isdst = -1;
  // The time_t count is read as seconds since the epoch.
  return Instant{seconds{std::mktime(&parts)}};
}

std::optional<CalendarDay> parseWithTaskParser(std::u16string_view text, CalendarDay today) {
  if (text.empty()) return std::nullopt;
  // Built once on first use and shared by every later call.
  static const TaskNaturalLanguageParser parser;
  const ParsedTaskIntent intent = parser.parse(text, TaskParserContext{localNoon(today), {}, {}, {}, {}});
  // A deadline wins over a when date when the title parser finds both.
  if (intent.deadline) return intent.deadline;
  if (const TaskWhenDate* dated = whenDate(intent.when)) return dated->date;
  return std::nullopt;
}

// A slot word pulled out of the query, together with the query left once the word is removed.
struct SlotWord {
  std::optional<TaskWhenSlot> slot;
  std::u16string rest;
};

SlotWord takeSlotWord(const std::u16string& text) {
  // Takes the first whole-word slot word, with "tonight" counting as evening. For "tomorrow
  // morning" the slot is morning and the rest "tomorrow", normalised again to drop the leftover
  // space.
  const auto match = pattern(u"\\b(morning|afternoon|evening|tonight)\\b").search(text);
  if (!match) return {std::nullopt, text};
  const std::u16string_view word = *match->group(1);
  const TaskWhenSlot slot = word == u"morning"     ? TaskWhenSlot::morning
                            : word == u"afternoon" ? TaskWhenSlot::afternoon
                                                   : TaskWhenSlot::evening;
  std::u16string rest = text.substr(0, match->start()) + text.substr(match->end());
  return {slot, normalised(rest)};
}

// A found day: neither someday nor clear, with the full label from formatDate and the relative
// label from relativeLabel.
ParsedDateQueryResult dateResult(CalendarDay date, CalendarDay today, std::optional<TaskWhenSlot> slot) {
  return ParsedDateQueryResult{date, slot, false, false, TaskDateQueryParser::formatDate(date),
                               TaskDateQueryParser::relativeLabel(date, today)};
}

std::string dayNumber(CalendarDay date) { return std::to_string(static_cast<unsigned>(date.day())); }
std::string_view monthName(CalendarDay date) { return kMonthNames[static_cast<unsigned>(date.month()) - 1]; }
std::string_view weekdayName(CalendarDay date) { return kWeekdayNames[isoWeekday(date) - 1]; }
std::string yearNumber(CalendarDay date) { return std::to_string(static_cast<int>(date.year())); }

}  // namespace

std::optional<CalendarDay> addCalendarDays(CalendarDay day, long long count) {
  // Limits are compared as distances from start, so start + count is formed only once it is known
  // to stay between year::min() January 1 and year::max() December 31; negative counts move
  // backwards.
  const long long start = sys_days{day}.time_since_epoch().count();
  const long long first = sys_days{std::chrono::year::min() / January / 1}.time_since_epoch().count();
  const long long last = sys_days{std::chrono::year::max() / December / 31}.time_since_epoch().count();
  if (count > last - start || count < first - start) return std::nullopt;
  return CalendarDay{sys_days{days{start + count}}};
}

// Positive when to is after from.
long long calendarDaysBetween(CalendarDay from, CalendarDay to) {
  return (sys_days{to} - sys_days{from}).count();
}

std::optional<ParsedDateQueryResult> TaskDateQueryParser::parse(std::u16string_view query, CalendarDay today) const {
  const std::u16string text = normalised(query);
  // No date phrase is this long; a pasted page must not reach the title
  // parser on every keystroke.
  if (text.empty() || text.size() > kLongestDateQuery) return std::nullopt;
  // Keyword answers carry no date: someday sets the third field, the clear words set the fourth.
  if (text == u"someday") return ParsedDateQueryResult{std::nullopt, std::nullopt, true, false, {}, std::nullopt};
  if (text == u"anytime" || text == u"clear" || text == u"none" || text == u"remove") {
    return ParsedDateQueryResult{std::nullopt, std::nullopt, false, true, {}, std::nullopt};
  }
  // Sub-parsers see the text with the slot word removed; the slot is reattached to whatever day
  // they find.
  const SlotWord slotWord = takeSlotWord(text);
  using SubParser = std::optional<CalendarDay> (*)(std::u16string_view, CalendarDay);
  // Order decides overlaps: the fixed words and patterns come first, and the title parser only
  // sees text none of them read.
  constexpr std::array<SubParser, 7> kSubParsers{parseAlias,    parseOffset,       parseWeekday,       parseAnchor,
                                                 parseBareDay, parseExplicitDate, parseWithTaskParser};
  for (SubParser subParser : kSubParsers) {
    if (const auto date = subParser(slotWord.rest, today)) return dateResult(*date, today, slotWord.slot);
    // An offset too large for the calendar means no date; the title parser
    // must not read part of it as some other day.
    if (subParser == parseOffset && offsetPattern().test(slotWord.rest)) return std::nullopt;
  }
  // A slot word with nothing else, or with only "this", means today: "tonight" and "this evening"
  // both give today in the evening slot.
  if (slotWord.slot && (slotWord.rest.empty() || slotWord.rest == u"this")) {
    return dateResult(today, today, slotWord.slot);
  }
  return std::nullopt;
}

std::optional<std::vector<ParsedDateQueryResult>> TaskDateQueryParser::parseWeekdayOccurrences(
    std::u16string_view query, CalendarDay today) const {
  const std::string text = toUtf8(normalised(query));
  unsigned target = 0;
  for (unsigned index = 0; index < kWeekdayNames.size(); ++index) {
    const std::string name = toLowerCase(kWeekdayNames[index]);
    // Accepts only a full weekday name or its first three letters, such as "fri" or "friday";
    // anything else returns no list.
    if (text == name || text == name.substr(0, 3)) target = index + 1;
  }
  if (target == 0) return std::nullopt;
  // Lists each target weekday in the month of firstOfMonth, stepping 7 days from the first one,
  // and drops those before notBefore.
  const auto datesInMonth = [target](CalendarDay firstOfMonth, std::optional<CalendarDay> notBefore) {
    std::vector<CalendarDay> dates;
    for (CalendarDay date = nextWeekday(firstOfMonth, target); date.month() == firstOfMonth.month();) {
      if (!notBefore || date >= *notBefore) dates.push_back(date);
      const auto next = addCalendarDays(date, 7);
      if (!next) break;
      date = *next;
    }
    return dates;
  };
  // Remaining dates this month from today on; if none remain, every one in next month. On Friday
  // 2024-05-31, "thu" gives June 6, 13, 20 and 27.
  std::vector<CalendarDay> dates = datesInMonth(today.year() / today.month() / 1, today);
  if (dates.empty()) {
    if (const auto nextMonth = addMonths(today.year() / today.month() / 1, 1)) dates = datesInMonth(*nextMonth, {});
  }
  std::vector<ParsedDateQueryResult> results;
  for (CalendarDay date : dates) results.push_back(dateResult(date, today, std::nullopt));
  return results;
}

// Produces text such as "Fri, May 31", with ", 2025" added only when the year differs from
// today's.
std::string TaskDateQueryParser::formatCompactDate(CalendarDay date, CalendarDay today) {
  std::string text = std::string(weekdayName(date).substr(0, 3)) + ", " + std::string(monthName(date).substr(0, 3)) +
                     " " + dayNumber(date);
  if (date.year() != today.year()) text += ", " + yearNumber(date);
  return text;
}

std::string TaskDateQueryParser::formatDayMonthYear(CalendarDay date) {
  // Produces text such as "31 May, 2024".
  return dayNumber(date) + " " + std::string(monthName(date)) + ", " + yearNumber(date);
}

// Produces text such as "Friday, May 31, 2024"; parsedDateEntries cuts it at the first comma for
// the weekday and at the last comma to drop the year.
std::string TaskDateQueryParser::formatDate(CalendarDay date) {
  return std::string(weekdayName(date)) + ", " + std::string(monthName(date)) + " " + dayNumber(date) + ", " +
         yearNumber(date);
}

// Signed days from today: 0, 1 and -1 get words, 5 gives "In 5 days" and -3 gives "3 days ago".
std::string TaskDateQueryParser::relativeLabel(CalendarDay date, CalendarDay today) {
  const long long count = calendarDaysBetween(today, date);
  if (count == 0) return "Today";
  if (count == 1) return "Tomorrow";
  if (count == -1) return "Yesterday";
  if (count >= 2) return "In " + std::to_string(count) + " days";
  return std::to_string(-count) + " days ago";
}

}  // namespace velmo
