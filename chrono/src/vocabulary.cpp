/*
 * Holds the English word tables for months, weekdays, cardinal and ordinal numbers and time units
 * as lazily built function-local statics. It turns those tables into regular-expression
 * alternations whose keys are tried longest first. The pattern getters build on one another and
 * are cached, so the first call also builds every table and pattern they depend on. The parse
 * functions go the other way, reading text those patterns matched back into numbers, years and
 * time spans through the same tables. AbstractParserWithWordBoundaryChecking puts a leading
 * boundary group before a parser's pattern and strips it before the subclass reads the match.
 */
#include "vocabulary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmo::chrono_detail {
namespace {

bool contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

// The first occurrence of an ASCII marker, in any case; npos when absent.
std::size_t findCaseless(std::u16string_view text, std::u16string_view marker) {
  const std::u16string lower = lowered(text);
  return lower.find(lowered(marker));
}

// Only '.' is escaped; the keys in this file's tables otherwise hold just letters, spaces and
// hyphens.
std::u16string escapedDots(std::u16string_view text) {
  std::u16string out;
  for (const char16_t unit : text) {
    if (unit == u'.') out += u'\\';
    out += unit;
  }
  return out;
}

}  // namespace

const WordTable<int>& MONTH_WORDS() {
  static const WordTable<int> table = {
      {u"january", 1}, {u"february", 2}, {u"march", 3},     {u"april", 4},     {u"may", 5},      {u"june", 6},
      {u"july", 7},    {u"august", 8},   {u"september", 9}, {u"october", 10},  {u"november", 11}, {u"december", 12},
      {u"jan", 1},     {u"jan.", 1},     {u"feb", 2},       {u"feb.", 2},      {u"mar", 3},      {u"mar.", 3},
      {u"apr", 4},     {u"apr.", 4},     {u"jun", 6},       {u"jun.", 6},      {u"jul", 7},      {u"jul.", 7},
      {u"aug", 8},     {u"aug.", 8},     {u"sep", 9},       {u"sep.", 9},      {u"sept", 9},     {u"sept.", 9},
      {u"oct", 10},    {u"oct.", 10},    {u"nov", 11},      {u"nov.", 11},     {u"dec", 12},     {u"dec.", 12}};
  return table;
}

const WordTable<int>& FULL_MONTH_WORDS() {
  static const WordTable<int> table(MONTH_WORDS().begin(), MONTH_WORDS().begin() + 12);
  return table;
}

const WordTable<int>& WEEKDAY_WORDS() {
  static const WordTable<int> table = {
      {u"sunday", 0},   {u"sun", 0},    {u"sun.", 0},   {u"monday", 1},   {u"mon", 1},   {u"mon.", 1},
      {u"tuesday", 2},  {u"tue", 2},    {u"tue.", 2},   {u"wednesday", 3}, {u"wed", 3},  {u"wed.", 3},
      {u"thursday", 4}, {u"thurs", 4},  {u"thurs.", 4}, {u"thur", 4},     {u"thur.", 4}, {u"thu", 4},
      {u"thu.", 4},     {u"friday", 5}, {u"fri", 5},    {u"fri.", 5},     {u"saturday", 6}, {u"sat", 6},
      {u"sat.", 6}};
  return table;
}

const WordTable<int>& INTEGER_WORDS() {
  static const WordTable<int> table = {{u"one", 1}, {u"two", 2},   {u"three", 3}, {u"four", 4},
                                       {u"five", 5}, {u"six", 6},  {u"seven", 7}, {u"eight", 8},
                                       {u"nine", 9}, {u"ten", 10}, {u"eleven", 11}, {u"twelve", 12}};
  return table;
}

const WordTable<int>& ORDINAL_WORDS() {
  static const WordTable<int> table = {
      {u"first", 1},          {u"second", 2},         {u"third", 3},          {u"fourth", 4},
      {u"fifth", 5},          {u"sixth", 6},          {u"seventh", 7},        {u"eighth", 8},
      {u"ninth", 9},          {u"tenth", 10},         {u"eleventh", 11},      {u"twelfth", 12},
      {u"thirteenth", 13},    {u"fourteenth", 14},    {u"fifteenth", 15},     {u"sixteenth", 16},
      {u"seventeenth", 17},   {u"eighteenth", 18},    {u"nineteenth", 19},    {u"twentieth", 20},
      {u"twenty first", 21},  {u"twenty-first", 21},  {u"twenty second", 22}, {u"twenty-second", 22},
      {u"twenty third", 23},  {u"twenty-third", 23},  {u"twenty fourth", 24}, {u"twenty-fourth", 24},
      {u"twenty fifth", 25},  {u"twenty-fifth", 25},  {u"twenty sixth", 26},  {u"twenty-sixth", 26},
      {u"twenty seventh", 27}, {u"twenty-seventh", 27}, {u"twenty eighth", 28}, {u"twenty-eighth", 28},
      {u"twenty ninth", 29},  {u"twenty-ninth", 29},  {u"thirtieth", 30},     {u"thirty first", 31},
      {u"thirty-first", 31}};
  return table;
}

const WordTable<std::string>& FULL_TIME_UNIT_WORDS() {
  static const WordTable<std::string> table = {
      {u"second", "second"}, {u"seconds", "second"}, {u"minute", "minute"},   {u"minutes", "minute"},
      {u"hour", "hour"},     {u"hours", "hour"},     {u"day", "d"},           {u"days", "d"},
      {u"week", "week"},     {u"weeks", "week"},     {u"month", "month"},     {u"months", "month"},
      {u"quarter", "quarter"}, {u"quarters", "quarter"}, {u"year", "year"}, {u"years", "year"}};
  return table;
}

const WordTable<std::string>& TIME_UNIT_DICTIONARY() {
  static const WordTable<std::string> table = [] {
    WordTable<std::string> built = {
        {u"s", "second"},   {u"sec", "second"},   {u"second", "second"},   {u"seconds", "second"},
        {u"m", "minute"},   {u"min", "minute"},   {u"mins", "minute"},     {u"minute", "minute"},
        {u"minutes", "minute"}, {u"h", "hour"},   {u"hr", "hour"},         {u"hrs", "hour"},
        {u"hour", "hour"},  {u"hours", "hour"},   {u"d", "d"},             {u"day", "d"},
        {u"days", "d"},     {u"w", "w"},          {u"week", "week"},       {u"weeks", "week"},
        {u"mo", "month"},   {u"mon", "month"},    {u"mos", "month"},       {u"month", "month"},
        {u"months", "month"}, {u"qtr", "quarter"}, {u"quarter", "quarter"}, {u"quarters", "quarter"},
        {u"y", "year"},     {u"yr", "year"},      {u"year", "year"},       {u"years", "year"}};
    // A full word is added only if its key is not already present, so an entry in the abbreviation
    // list above keeps its own value.
    for (const auto& entry : FULL_TIME_UNIT_WORDS()) {
      if (!lookUp(built, entry.first)) built.push_back(entry);
    }
    return built;
  }();
  return table;
}

template <typename Value>
std::u16string matchAnyPattern(const WordTable<Value>& table) {
  std::vector<std::u16string> keys;
  for (const auto& entry : table) keys.push_back(entry.first);
  // The sort is longest first because a regex alternation takes the first alternative that
  // matches. Unsorted, "sep" would match the start of "sept." and leave "t.". stable_sort keeps
  // keys of equal length in table order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
  std::u16string joined;
  for (const std::u16string& key : keys) {
    if (!joined.empty()) joined += u'|';
    joined += key;
  }
  // The dots are escaped after joining, which leaves the '|' separators untouched. The group is
  // non-capturing, so callers' group numbers do not shift.
  return u"(?:" + escapedDots(joined) + u")";
}

// The template is defined only in this file, so every value type used elsewhere needs an explicit
// instantiation here.
template std::u16string matchAnyPattern(const WordTable<int>&);
template std::u16string matchAnyPattern(const WordTable<std::string>&);

const std::u16string& NUMBER_PATTERN() {
  static const std::u16string pattern =
      u"(?:" + matchAnyPattern(INTEGER_WORDS()) +
      u"|[0-9]+|[0-9]+\\.[0-9]+|half(?:\\s{0,2}an?)?|an?\\b(?:\\s{0,2}few)?|few|several|the\\b|a?\\s{0,2}couple\\s{0,2}(?:of)?)";
  return pattern;
}

const std::u16string& ORDINAL_NUMBER_PATTERN() {
  static const std::u16string pattern = u"(?:" + matchAnyPattern(ORDINAL_WORDS()) + u"|[0-9]{1,2}(?:st|nd|rd|th)?)";
  return pattern;
}

const std::u16string& YEAR_NUMBER_PATTERN() {
  // This accepts a number of up to four digits with an era marker, four digits starting with 1 or
  // 2, or two digits from 50 to 99.
  static const std::u16string pattern = u"(?:[1-9][0-9]{0,3}\\s{0,2}(?:BE|AD|BC|BCE|CE)|[1-2][0-9]{3}|[5-9][0-9])";
  return pattern;
}

const std::u16string& SINGLE_TIME_UNIT_PATTERN() {
  static const std::u16string pattern =
      u"(" + NUMBER_PATTERN() + u")\\s{0,3}(" + matchAnyPattern(TIME_UNIT_DICTIONARY()) + u")";
  return pattern;
}

const Regex& SINGLE_TIME_UNIT_REGEX() {
  static const Regex regex(SINGLE_TIME_UNIT_PATTERN());
  return regex;
}

const std::u16string& TIME_UNITS_PATTERN() {
  static const std::u16string pattern = repeatedTimeunitPattern(SINGLE_TIME_UNIT_PATTERN());
  return pattern;
}

std::u16string repeatedTimeunitPattern(std::u16string_view single) {
  std::u16string fragment;
  for (std::size_t i = 0; i < single.size(); ++i) {
    fragment += single[i];
    // Every capturing '(' becomes '(?:', so the repeated pattern adds no groups and the groups of
    // any pattern it is embedded in keep their numbers.
    if (single[i] == u'(' && (i + 1 >= single.size() || single[i + 1] != u'?')) fragment += u"?:";
  }
  // The result allows an optional "about"/"around", then one unit and up to ten more, separated by
  // optional commas and spaces; "2 hours, 30 minutes" is one match.
  return u"(?:(?:about|around)\\s{0,3})?" + fragment + u"\\s{0,5}(?:,?\\s{0,5}" + fragment + u"){0,10}";
}

std::optional<int> parseInteger(std::u16string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9'; ++digits) {
    // The clamp at INT_MAX on every step keeps value * 10 within 64 bits, so 400 nines read as
    // INT_MAX, or −INT_MAX with a minus sign.
    value = std::min<std::int64_t>(value * 10 + (text[digits] - u'0'), std::numeric_limits<int>::max());
  }
  // Empty text, a lone sign, or text that does not start with a digit gives nullopt. "12abc" gives
  // 12.
  if (digits == 0) return std::nullopt;
  return static_cast<int>(negative ? -value : value);
}

double parseNumberPattern(std::u16string_view text) {
  const std::u16string lower = lowered(text);
  if (const auto word = lookUp(INTEGER_WORDS(), lower)) return *word;
  // Only the bare words give 1; longer phrases fall through to the substring tests below.
  if (lower == u"a" || lower == u"an" || lower == u"the") return 1;
  // These are substring tests checked in this order, so "a few" gives 3, "half an" gives 0.5 and
  // "a couple of" gives 2.
  if (contains(lower, u"few")) return 3;
  if (contains(lower, u"half")) return 0.5;
  if (contains(lower, u"couple")) return 2;
  if (contains(lower, u"several")) return 7;
  // Digits with at most one dot: read as ASCII; an overlong count becomes
  // infinity, which the date arithmetic clamps.
  std::string ascii;
  for (const char16_t unit : trimmed(lower)) {
    if ((unit < u'0' || unit > u'9') && unit != u'.') break;
    ascii += static_cast<char>(unit);
  }
  if (ascii.empty()) return 0;
  // strtod reads the longest valid prefix, so "1.2.3" gives 1.2. Text with no leading digit or dot
  // has already returned 0.
  return std::strtod(ascii.c_str(), nullptr);
}

std::optional<int> parseOrdinalNumberPattern(std::u16string_view text) {
  std::u16string lower = lowered(text);
  // "first" and "twenty-first" come straight from the table. Otherwise one suffix is stripped and
  // the rest must be all digits: "21st" gives 21, while "st" alone or "2x" gives nullopt.
  if (const auto word = lookUp(ORDINAL_WORDS(), lower)) return *word;
  for (const std::u16string_view suffix : {u"st", u"nd", u"rd", u"th"}) {
    if (lower.ends_with(suffix)) {
      lower.resize(lower.size() - suffix.size());
      break;
    }
  }
  if (lower.empty() || !std::all_of(lower.begin(), lower.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return std::nullopt;
  }
  return parseInteger(lower);
}

std::optional<int> parseYear(std::u16string_view text) {
  const auto withoutMarker = [&](std::u16string_view marker) {
    std::u16string rest(text);
    // withoutMarker is called only after the marker was found, so the erase position is never
    // npos.
    rest.erase(findCaseless(rest, marker), marker.size());
    return parseInteger(rest).value_or(0);
  };
  // BE counts 543 years ahead, so "2567 BE" gives 2024. BCE is tested before CE because it
  // contains CE and would otherwise be read as a positive year. "44 BC" gives −44.
  if (findCaseless(text, u"BE") != std::u16string::npos) return withoutMarker(u"BE") - 543;
  if (findCaseless(text, u"BCE") != std::u16string::npos) return -withoutMarker(u"BCE");
  if (findCaseless(text, u"BC") != std::u16string::npos) return -withoutMarker(u"BC");
  if (findCaseless(text, u"AD") != std::u16string::npos) return withoutMarker(u"AD");
  if (findCaseless(text, u"CE") != std::u16string::npos) return withoutMarker(u"CE");
  const std::optional<int> year = parseInteger(text);
  if (!year) return std::nullopt;
  // Below 100 a year takes a century: "99" gives 1999, while "24" and "50" give 2024 and 2050.
  if (*year < 100) return *year > 50 ? 1900 + *year : 2000 + *year;
  return year;
}

TimeSpan parseTimeUnits(std::u16string_view text) {
  TimeSpan span;
  std::u16string_view remaining = text;
  // Each search starts after the previous match. The pattern always needs a unit, so every match
  // consumes text and the loop ends.
  while (auto match = SINGLE_TIME_UNIT_REGEX().search(remaining)) {
    const auto count = match->group(1);
    const auto unit = match->group(2);
    if (count && unit) {
      // Each match assigns rather than adds, so "1 hour 2 hours" leaves hour = 2. A unit the
      // dictionary lacks is ignored.
      if (const auto key = lookUp(TIME_UNIT_DICTIONARY(), *unit)) span[*key] = parseNumberPattern(*count);
    }
    remaining = trimmed(remaining.substr(match->end()));
  }
  return span;
}

AbstractParserWithWordBoundaryChecking::AbstractParserWithWordBoundaryChecking(const std::u16string& innerPattern,
                                                                               Regex::Case caseMode)
    : pattern_(&compiledOnce(u"(\\W|^)" + innerPattern, caseMode)) {}

ExtractResult AbstractParserWithWordBoundaryChecking::extract(const ParsingContext& context,
                                                             RegExpChronoMatch& match) const {
  // Group 1 is the boundary: empty at the start of the text, one character otherwise. For "
  // Monday" the index moves forward by 1 and group 0 becomes "Monday".
  const std::size_t boundary = match.group(1).value_or(u"").size();
  match.index += boundary;
  const std::u16string whole(match.group(0).value_or(u"").substr(boundary));
  match.setGroup(0, whole);
  // Every group moves down one place so innerExtract sees the inner pattern's own numbering,
  // starting at 1.
  for (std::size_t i = 1; i < match.groupCount(); ++i) {
    const auto next = match.group(i + 1);
    match.setGroup(i, next ? std::optional<std::u16string>(std::u16string(*next)) : std::nullopt);
  }
  return innerExtract(context, match);
}

}  // namespace velmo::chrono_detail
