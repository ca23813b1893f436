#include "date_phrases.h"

#include <algorithm>
#include <array>
#include <utility>

#include "case_folding.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"

namespace velmo::title_parser_detail {
namespace {

using namespace std::chrono;

const Regex& dayAfterTomorrowTitle() {
  static const Regex& pattern =
      compiledOnce(u"\\bThe\\s+Day\\s+After\\s+Tomorrow\\b", Regex::Case::sensitive);
  return pattern;
}

// The patterns of words right before a phrase begin where a word begins (at
// the start or after a blank) and span at most two words; see wordsBefore.
const Regex& forTheBefore() {
  static const Regex& pattern = compiledOnce(u"(?<![^\\s])for\\s+the\\s*$");
  return pattern;
}

// Group 1 is the word that makes the phrase a deadline.
const Regex& deadlineWordBefore() {
  static const Regex& pattern = compiledOnce(u"(?<![^\\s])(by|before|deadline|due(?:\\s+on)?)\\s*$");
  return pattern;
}

// Group 1 is a word that belongs to the date phrase it precedes.
const Regex& startWordBefore() {
  static const Regex& pattern = compiledOnce(u"(?<![^\\s])(on|at|starting|from)\\s*$");
  return pattern;
}

// The match of a pattern of one or two words ending the text before `end`.
// Only the last two words are searched, so the search costs the same
// wherever the phrase stands in a long line.
std::optional<RegexMatch> wordsBefore(const Regex& pattern, std::u16string_view line, std::size_t end) {
  std::size_t from = end;
  for (int words = 0; words < 2; ++words) {
    while (from > 0 && isBlank(line[from - 1])) --from;
    while (from > 0 && !isBlank(line[from - 1])) --from;
  }
  return pattern.searchFrom(line.substr(0, end), from);
}

constexpr std::u16string_view kDurationCount =
    u"(?:half(?:\\s+an?)?|(?:a\\s+)?couple(?:\\s+of)?|an?|one|two|three|four|five|six|seven|eight|nine|ten|eleven|"
    u"twelve|few|several|\\d+(?:\\.\\d+)?)\\s*(?:seconds?|secs?|s|minutes?|mins?|min|m|hours?|hrs?|hr|h|days?|d|"
    u"weeks?|w|months?|mos?|mo|years?|yrs?|yr|y)";

const Regex& relativeDuration() {
  static const Regex& pattern = compiledOnce(
      u"^(?:(?:within|in|for)\\s+)?(?:(?:about|around|roughly|approximately|just)\\s+)?" + std::u16string(kDurationCount) +
      u"(?:\\s+" + std::u16string(kDurationCount) + u")*$");
  return pattern;
}

const Regex& casualSomeday() {
  static const Regex& pattern = compiledOnce(u"\\b(?:someday|one\\s+day)\\b");
  return pattern;
}

const Regex& endOfPeriod() {
  static const Regex& pattern =
      compiledOnce(u"\\b(?:eod|eow|eom|cob|end\\s+of\\s+(?:day|week|month)|close\\s+of\\s+business)\\b");
  return pattern;
}

const Regex& weekdayWord() {
  static const Regex& pattern = compiledOnce(
      u"\\b(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tue|wed|thu|fri|sat|sun)\\b");
  return pattern;
}

const Regex& weekdayOrWeekendWord() {
  static const Regex& pattern = compiledOnce(
      u"\\b(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tue|wed|thu|fri|sat|sun|weekend|weekday)"
      u"\\b");
  return pattern;
}

const Regex& lastOrPast() {
  static const Regex& pattern = compiledOnce(u"\\b(?:last|past)\\b");
  return pattern;
}

const Regex& nextWeekday() {
  static const Regex& pattern = compiledOnce(
      u"\\bnext\\s+(?:monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tue|wed|thu|fri|sat|sun)\\b");
  return pattern;
}

const Regex& thisWord() {
  static const Regex& pattern = compiledOnce(u"\\bthis\\b");
  return pattern;
}

local_days dayOf(ChronoDateTime time) { return floor<days>(time); }

// Monday 1 ... Sunday 7.
unsigned weekdayNumber(local_days day) { return weekday{day}.iso_encoding(); }

// The first weekday named as a whole word, in the order of this table (not
// of the text); Sunday when none is.
unsigned weekdayIn(std::u16string_view tokenText) {
  static const std::array<std::pair<const Regex*, unsigned>, 16> names{{
      {&compiledOnce(u"\\bmonday\\b"), 1},   {&compiledOnce(u"\\bmon\\b"), 1},
      {&compiledOnce(u"\\btuesday\\b"), 2},  {&compiledOnce(u"\\btue\\b"), 2},
      {&compiledOnce(u"\\bwednesday\\b"), 3}, {&compiledOnce(u"\\bwed\\b"), 3},
      {&compiledOnce(u"\\bthursday\\b"), 4}, {&compiledOnce(u"\\bthu\\b"), 4},
      {&compiledOnce(u"\\bthur\\b"), 4},     {&compiledOnce(u"\\bthurs\\b"), 4},
      {&compiledOnce(u"\\bfriday\\b"), 5},   {&compiledOnce(u"\\bfri\\b"), 5},
      {&compiledOnce(u"\\bsaturday\\b"), 6}, {&compiledOnce(u"\\bsat\\b"), 6},
      {&compiledOnce(u"\\bsunday\\b"), 7},   {&compiledOnce(u"\\bsun\\b"), 7},
  }};
  for (const auto& [pattern, number] : names) {
    if (pattern->test(tokenText)) return number;
  }
  return 7;
}

bool containsAny(std::u16string_view text, std::initializer_list<std::u16string_view> words) {
  for (std::u16string_view word : words) {
    if (text.find(word) != std::u16string_view::npos) return true;
  }
  return false;
}

// "this evening", "tonight", "morning": today, whatever day the date parser
// chose for the part of the day.
bool isTodayCasualSlot(std::u16string_view tokenText) {
  const std::u16string lowered = caseFoldedInPlace(tokenText);
  return containsAny(lowered, {u"morning", u"afternoon", u"evening", u"tonight"}) &&
         !containsAny(lowered, {u"tomorrow", u"tmr", u"yesterday", u"next"}) && !weekdayWord().test(tokenText);
}

// The named weekday before today: at least one and at most seven days back.
local_days previousWeekdayDate(local_days today, std::u16string_view tokenText) {
  const std::u16string lowered = caseFoldedInPlace(tokenText);
  const unsigned todayNumber = weekdayNumber(today);
  unsigned target = 0;
  if (lowered.find(u"weekend") != std::u16string::npos) {
    target = 7;
  } else if (lowered.find(u"weekday") != std::u16string::npos) {
    target = todayNumber >= 2 && todayNumber <= 5 ? todayNumber - 1 : 5;  // the working day before
  } else {
    target = weekdayIn(tokenText);
  }
  const unsigned steps = (todayNumber + 7 - target) % 7;
  return today - days{steps == 0 ? 7 : steps};
}

// The day a phrase means once this app's rules about weekdays, "next", "last"
// and parts of the day are applied to the date parser's day.
local_days resolveDate(ChronoDateTime date, std::u16string_view tokenText, local_days today) {
  if (isTodayCasualSlot(tokenText)) return today;
  if (weekdayOrWeekendWord().test(tokenText) && lastOrPast().test(tokenText)) {
    return previousWeekdayDate(today, tokenText);
  }
  const local_days day = dayOf(date);
  if (nextWeekday().test(tokenText)) {
    const local_days weekBefore = day - days{7};
    return weekBefore > today ? weekBefore : day;
  }
  if (day == today && !thisWord().test(tokenText) && weekdayWord().test(tokenText)) return day + days{7};
  return day;
}

ChronoDateTime resolveReminderAt(ChronoDateTime date, std::u16string_view tokenText, local_days today) {
  return resolveDate(date, tokenText, today) + (date - dayOf(date));
}

TaskWhenSlot slotForTime(ChronoDateTime time) {
  const auto hour = floor<hours>(time - dayOf(time)).count();
  if (hour >= 6 && hour <= 11) return TaskWhenSlot::morning;
  if (hour >= 12 && hour <= 17) return TaskWhenSlot::afternoon;
  if (hour >= 18 && hour <= 23) return TaskWhenSlot::evening;
  return TaskWhenSlot::day;
}

std::optional<TaskWhenSlot> casualSlot(const ChronoMatch& match) {
  const auto tagged = [&match](const char* tag) { return match.tags.contains(tag); };
  if (tagged("casualReference/morning")) return TaskWhenSlot::morning;
  if (tagged("casualReference/afternoon")) return TaskWhenSlot::afternoon;
  if (tagged("casualReference/evening")) return TaskWhenSlot::evening;
  if (tagged("casualReference/tonight") || tagged("casualReference/lastNight")) return TaskWhenSlot::evening;
  return std::nullopt;
}

TaskWhenDate whenValue(const ChronoMatch& match, std::u16string_view tokenText, local_days today) {
  std::optional<TaskWhenSlot> slot = casualSlot(match);
  if (!slot) {
    if (endOfPeriod().test(tokenText)) slot = TaskWhenSlot::evening;
    else if (!match.hasTime) slot = TaskWhenSlot::day;
    else slot = slotForTime(match.date);
  }
  return TaskWhenDate{CalendarDay{resolveDate(match.date, tokenText, today)}, *slot};
}

// Stretches of the line where the date parser's matches name no day: the film
// "The Day After Tomorrow", and "someday" and "one day" (the date parser reads
// a day from now in "one day").
std::vector<TextRange> noDateStretches(std::u16string_view line) {
  std::vector<TextRange> stretches;
  for (const Regex* pattern : {&dayAfterTomorrowTitle(), &casualSomeday()}) {
    for (const RegexMatch& found : searchAll(*pattern, line)) stretches.push_back({found.start(), found.end()});
  }
  return stretches;
}

bool isCoveredBy(const std::vector<TextRange>& stretches, std::size_t start, std::size_t end) {
  return std::ranges::any_of(stretches, [&](TextRange stretch) { return stretch.start <= start && stretch.end >= end; });
}

// "book a room for the night" names no date.
bool isPartOfDayAfterForThe(std::u16string_view line, const ChronoMatch& match, std::size_t start) {
  const std::u16string lowered = caseFoldedInPlace(match.text);
  const bool partOfDay = lowered == u"morning" || lowered == u"afternoon" || lowered == u"evening" || lowered == u"night";
  return partOfDay && wordsBefore(forTheBefore(), line, start).has_value();
}

// Where the span of a phrase starts once a word before it that belongs to it
// ("by Friday", "on Friday") is taken in.
std::size_t associatedPrefixStart(std::u16string_view line, std::size_t matchStart, bool isDeadline) {
  const Regex& prefix = isDeadline ? deadlineWordBefore() : startWordBefore();
  const auto found = wordsBefore(prefix, line, matchStart);
  return found ? found->groups[1]->begin : matchStart;
}

std::optional<RecognizedToken> datePhraseCandidate(std::u16string_view line, const ChronoMatch& match,
                                                   const std::vector<TextRange>& noDates, local_days today) {
  const auto matchStart = static_cast<std::size_t>(match.start);
  const auto matchEnd = static_cast<std::size_t>(match.end);
  if (matchStart > matchEnd || matchEnd > line.size()) return std::nullopt;
  if (isCoveredBy(noDates, matchStart, matchEnd) || isPartOfDayAfterForThe(line, match, matchStart)) {
    return std::nullopt;
  }

  const bool isDeadline = wordsBefore(deadlineWordBefore(), line, matchStart).has_value();
  const bool isRelativeDuration = !isDeadline && relativeDuration().test(trimmed(match.text));
  RecognizedToken candidate;
  candidate.start = associatedPrefixStart(line, matchStart, isDeadline);
  candidate.end = matchEnd;
  candidate.text = textOf(line, {candidate.start, candidate.end});

  if (isDeadline) {
    candidate.kind = TaskInputTokenKind::deadline;
    candidate.deadline = CalendarDay{resolveDate(match.date, candidate.text, today)};
  } else if (isRelativeDuration) {
    candidate.when = TaskWhenDate{dateOnly(match.date), slotForTime(match.date)};
    candidate.reminderAt = match.date;
  } else {
    candidate.when = whenValue(match, candidate.text, today);
    if (match.hasTime) {
      candidate.reminderAt = resolveReminderAt(match.date, candidate.text, today);
      candidate.reminderTime = timeOfDay(*candidate.reminderAt);
    }
  }
  return candidate;
}

}  // namespace

CalendarDay dateOnly(ChronoDateTime time) { return CalendarDay{dayOf(time)}; }

TaskReminderTimeOfDay timeOfDay(ChronoDateTime time) { return floor<minutes>(time - dayOf(time)); }

Candidates datePhraseCandidates(std::u16string_view line, const std::vector<ChronoMatch>& matches,
                                ChronoDateTime reference) {
  const local_days today = dayOf(reference);
  const std::vector<TextRange> noDates = matches.empty() ? std::vector<TextRange>{} : noDateStretches(line);
  Candidates candidates;
  for (const ChronoMatch& match : matches) {
    if (auto candidate = datePhraseCandidate(line, match, noDates, today)) candidates.push_back(std::move(*candidate));
  }
  return candidates;
}

Candidates somedayCandidates(std::u16string_view line) {
  Candidates candidates;
  for (const RegexMatch& match : searchAll(casualSomeday(), line)) {
    RecognizedToken candidate;
    candidate.start = match.start();
    candidate.end = match.end();
    candidate.text = textOf(line, {match.start(), match.end()});
    candidate.when = TaskWhenSomeday{};
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

}  // namespace velmo::title_parser_detail
