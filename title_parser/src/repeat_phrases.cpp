/*
 * Finds the one repeat phrase of a title line, such as "every other week", "every mon and wed",
 * "weekdays" or "monthly on fri", and builds a recurrence candidate from it. Four patterns are
 * searched in turn and every match is kept; the leftmost match wins, and among matches starting
 * there the longest. The date phrases found earlier then widen its span over any When they overlap
 * and supply the reminder moment, the reminder time and the rule's start day. When there is no
 * separate dated When, the rule starts on the day of the reference moment.
 */
#include "repeat_phrases.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "case_folding.h"
#include "date_phrases.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"

namespace velmo::title_parser_detail {
namespace {

// A phrase found by one of the repeat patterns.
struct RecurrenceMatch {
  std::size_t start = 0;
  std::size_t end = 0;
  TaskRecurrenceFrequency frequency = TaskRecurrenceFrequency::daily;
  // Repeat every this many periods: 2 for "other" and "biweekly", the parsed count for "every N",
  // otherwise 1.
  std::int64_t interval = 1;
  std::vector<int> daysOfWeek;  // Monday 1 ... Sunday 7, ascending, distinct
};

// weekdayExpression searches this alternation with no word-end check, so longer spellings come
// before their prefixes; that way "tuesday" matches whole instead of stopping at "tue".
const std::u16string kWeekday =
    u"(?:monday|mon|tuesday|tues|tue|wednesday|wed|thursday|thurs|thur|thu|friday|fri|saturday|sat|sunday|sun)";
// Weekdays separated by commas or "and".
const std::u16string kWeekdayList = kWeekday + u"(?:\\s*(?:,|\\band\\b)\\s*" + kWeekday + u")*";

const Regex& weekdayExpression() {
  static const Regex& pattern = compiledOnce(kWeekday);
  return pattern;
}

// Group 1: the weekday list.
const Regex& weekdaySetExpression() {
  static const Regex& pattern = compiledOnce(u"\\bevery\\s+(" + kWeekdayList + u")\\b");
  return pattern;
}

const Regex& weekdayOnlyExpression() {
  // A match that does not start with "every " still has to pass restAllowsBareWord in
  // recurrenceMatches, and for weekdays this includes "on weekdays".
  static const Regex& pattern = compiledOnce(u"\\b(?:every\\s+weekdays?|on\\s+weekdays|weekdays)\\b");
  return pattern;
}

const Regex& weekendSetExpression() {
  // Unlike the weekday form, "on weekends" is accepted without the rest check in
  // recurrenceMatches.
  static const Regex& pattern = compiledOnce(u"\\b(?:every\\s+weekends?|on\\s+weekends|weekends)\\b");
  return pattern;
}

// Groups: 1 "every ", 2 "other", 3 a count, 4 the unit, 5 to 10 the bare words
// daily, weekly, biweekly, monthly, yearly and annually, 11 the weekday list
// after "on".
const Regex& periodicRecurrenceExpression() {
  // The "every" branch and the six bare words are alternatives. A match therefore sets either
  // group 1 together with group 4, or exactly one of groups 5 to 10, and periodicMatch relies on
  // this.
  static const Regex& pattern = compiledOnce(
      u"\\b(?:(every\\s+)(?:(other)\\s+|(\\d+)\\s+)?(day|week|month|year)s?|(daily)|(weekly)|(biweekly)|(monthly)|"
      u"(yearly)|(annually))\\b(?:\\s+on\\s+(" +
      kWeekdayList + u"))?");
  return pattern;
}

// What may follow a repeat word written without "every".
const Regex& bareRecurrenceSuffix() {
  // Anchored at the start, and tried on the rest of the line after its leading blanks are trimmed.
  static const Regex& pattern =
      compiledOnce(u"^(?:at\\b|on\\s+" + kWeekdayList + u"\\b|starting\\b|from\\b)");
  return pattern;
}

// Every spelling in kWeekday starts with its day's first three letters, so only those are checked;
// whatever is left is Sunday.
int weekdayNumberOf(std::u16string_view loweredName) {
  if (loweredName.starts_with(u"mon")) return 1;
  if (loweredName.starts_with(u"tue")) return 2;
  if (loweredName.starts_with(u"wed")) return 3;
  if (loweredName.starts_with(u"thu")) return 4;
  if (loweredName.starts_with(u"fri")) return 5;
  if (loweredName.starts_with(u"sat")) return 6;
  return 7;  // sun, sunday
}

std::vector<int> weekdayNumbers(std::u16string_view weekdayList) {
  std::vector<int> numbers;
  for (const RegexMatch& match : searchAll(weekdayExpression(), weekdayList)) {
    numbers.push_back(weekdayNumberOf(caseFoldedInPlace(weekdayList.substr(match.start(), match.end() - match.start()))));
  }
  // Sorted and deduplicated, so "fri, mon and fri" gives {1, 5}.
  std::ranges::sort(numbers);
  const auto [first, last] = std::ranges::unique(numbers);
  numbers.erase(first, last);
  return numbers;
}

std::u16string_view trimmedStart(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

// A repeat word without "every" counts only at the end of the line or before
// a time, weekdays, "starting" or "from": "weekly review notes" is a title.
bool restAllowsBareWord(std::u16string_view line, std::size_t from) {
  const std::u16string_view rest = trimmedStart(line.substr(from));
  return rest.empty() || bareRecurrenceSuffix().test(rest);
}

bool startsWith(const RegexMatch& match, std::u16string_view lowerPrefix) {
  const std::u16string_view text = match.subject.substr(match.start(), match.end() - match.start());
  // Only the match's prefix is folded and compared, so "Every weekday" still starts with "every ".
  return text.size() >= lowerPrefix.size() && caseFoldedInPlace(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

RecurrenceMatch weeklyOn(const RegexMatch& match, std::vector<int> days) {
  // Weekday sets always repeat every single week.
  return {match.start(), match.end(), TaskRecurrenceFrequency::weekly, 1, std::move(days)};
}

TaskRecurrenceFrequency frequencyOf(std::u16string_view loweredWord) {
  if (loweredWord == u"day" || loweredWord == u"daily") return TaskRecurrenceFrequency::daily;
  if (loweredWord == u"week" || loweredWord == u"weekly" || loweredWord == u"biweekly") {
    return TaskRecurrenceFrequency::weekly;
  }
  if (loweredWord == u"month" || loweredWord == u"monthly") return TaskRecurrenceFrequency::monthly;
  // The remaining words reach here: year, yearly and annually.
  return TaskRecurrenceFrequency::yearly;
}

// The count of "every 3 weeks"; none when it does not fit 64 bits, and then
// the phrase is no repeat phrase.
std::optional<std::int64_t> countOf(std::u16string_view digits) {
  const std::string ascii(digits.begin(), digits.end());
  std::int64_t count = 0;
  // from_chars fails on an out-of-range count and the phrase is dropped, so "every
  // 99999999999999999999 days" yields no repeat.
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), count);
  if (error != std::errc{} || end != ascii.data() + ascii.size()) return std::nullopt;
  return count;
}

std::optional<RecurrenceMatch> periodicMatch(std::u16string_view line, const RegexMatch& match) {
  std::size_t wordGroup = 4;
  // With no "every" the match is a bare word. The loop finds which of groups 5 to 10 is set, and
  // the rest of the line is checked right after that word.
  if (!match.groups[1]) {
    wordGroup = 5;
    while (!match.groups[wordGroup]) ++wordGroup;
    if (!restAllowsBareWord(line, match.groups[wordGroup]->end)) return std::nullopt;
  }
  const std::u16string word = caseFoldedInPlace(*match.group(wordGroup));
  std::int64_t interval = 1;
  if (match.groups[2]) {
    interval = 2;
  } else if (match.groups[3]) {
    const auto count = countOf(*match.group(3));
    if (!count) return std::nullopt;
    interval = *count;
  } else if (word == u"biweekly") {
    interval = 2;
  }
  // Days come only from an "on" list, as in "every week on mon, fri"; otherwise the list is empty.
  std::vector<int> days = match.groups[11] ? weekdayNumbers(*match.group(11)) : std::vector<int>{};
  return RecurrenceMatch{match.start(), match.end(), frequencyOf(word), interval, std::move(days)};
}

// Every phrase of the four kinds, in the order of the kinds.
std::vector<RecurrenceMatch> recurrenceMatches(std::u16string_view line) {
  // The kinds are searched in a fixed order, and the stable sort in firstRecurrenceMatch uses this
  // order to break ties between equal spans.
  std::vector<RecurrenceMatch> found;
  for (const RegexMatch& match : searchAll(weekdaySetExpression(), line)) {
    found.push_back(weeklyOn(match, weekdayNumbers(*match.group(1))));
  }
  for (const RegexMatch& match : searchAll(weekdayOnlyExpression(), line)) {
    if (startsWith(match, u"every ") || restAllowsBareWord(line, match.end())) {
      found.push_back(weeklyOn(match, {1, 2, 3, 4, 5}));
    }
  }
  for (const RegexMatch& match : searchAll(weekendSetExpression(), line)) {
    if (startsWith(match, u"every ") || startsWith(match, u"on ") || restAllowsBareWord(line, match.end())) {
      found.push_back(weeklyOn(match, {6, 7}));
    }
  }
  for (const RegexMatch& match : searchAll(periodicRecurrenceExpression(), line)) {
    if (auto periodic = periodicMatch(line, match)) found.push_back(std::move(*periodic));
  }
  return found;
}

// The leftmost phrase, the longest of those that start there, the first kind
// on a tie.
std::optional<RecurrenceMatch> firstRecurrenceMatch(std::u16string_view line) {
  std::vector<RecurrenceMatch> found = recurrenceMatches(line);
  if (found.empty()) return std::nullopt;
  // Sorted by start ascending and then by end descending. Because the sort is stable, matches with
  // equal spans keep the search order, so the earlier kind wins.
  std::ranges::stable_sort(found, [](const RecurrenceMatch& a, const RecurrenceMatch& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  return found.front();
}

bool overlaps(const RecognizedToken& candidate, const RecurrenceMatch& match) {
  // The spans are half-open, so a date phrase that ends exactly where the match starts does not
  // overlap it.
  return candidate.start < match.end && match.start < candidate.end;
}

}  // namespace

std::optional<RecognizedToken> repeatPhraseCandidate(std::u16string_view line, const Candidates& datePhrases,
                                                     ChronoDateTime reference) {
  const std::optional<RecurrenceMatch> match = firstRecurrenceMatch(line);
  if (!match) return std::nullopt;

  std::optional<CalendarDay> startDay;
  std::optional<ChronoDateTime> reminderAt;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  std::size_t end = match->end;
  for (const RecognizedToken& date : datePhrases) {
    // The first date phrase with a reminder time seeds the rule, whatever its kind or position.
    if (!reminderTime) reminderTime = date.reminderTime;
    if (date.kind != TaskInputTokenKind::when) continue;
    // A When overlapping the repeat phrase is absorbed into it: the span reaches at least to that
    // When's end and takes its reminder moment. The first dated When that does not overlap gives
    // the start day.
    if (overlaps(date, *match)) {
      end = std::max(end, date.end);
      if (!reminderAt) reminderAt = date.reminderAt;
    } else if (const TaskWhenDate* when = whenDate(date.when); when != nullptr && !startDay) {
      startDay = when->date;
    }
  }

  TaskRecurrenceRule rule;
  // Without such a start day the rule starts at midnight of the reference moment's day.
  rule.startOn = startDay.value_or(dateOnly(reference));
  rule.frequency = match->frequency;
  rule.interval = match->interval;
  rule.daysOfWeek = match->daysOfWeek;
  rule.reminderTime = reminderTime;

  RecognizedToken candidate;
  candidate.kind = TaskInputTokenKind::recurrence;
  candidate.start = match->start;
  // This end may reach past the match's own end when an overlapping When extends further.
  candidate.end = end;
  candidate.text = textOf(line, {candidate.start, candidate.end});
  candidate.reminderAt = reminderAt;
  candidate.reminderTime = reminderTime;
  candidate.recurrenceRule = std::move(rule);
  return candidate;
}

}  // namespace velmo::title_parser_detail
