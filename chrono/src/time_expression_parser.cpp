// Clock times ("at 10", "9:30", "7 in the morning") and time ranges
// ("10 - 11am", "9 to 5pm").
#include "date_calculations.h"
#include "parsers.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

// Values stored in the meridiem component.
constexpr int AM = 0;
constexpr int PM = 1;

std::u16string primaryPattern() {
  const std::u16string prefix = u"(?:(?:at|from)\\s*)??";
  const std::u16string suffix =
      u"(?:\\s*(?:o\\W*clock|at\\s*night|in\\s*the\\s*(?:morning|afternoon)))?(?!/)(?=\\W|$)";
  return u"(^|\\s|T|\\b)" + prefix +
         u"(\\d{1,4})(?:(?:\\.|:|\uFF1A)(\\d{1,2})(?:(?::|\uFF1A)(\\d{2})(?:\\.(\\d{1,6}))?)?)?"
         u"(?:\\s*(a\\.m\\.|p\\.m\\.|am?|pm?))?" +
         suffix;
}

std::u16string followingPattern() {
  // Anchored at the start of the text after the first time; group 1 is the connector with its
  // spaces, and groups 2 to 6 match the primary pattern's, so setSeconds reads both the same way.
  // Seconds here may have one digit.
  const std::u16string connector = u"\\s*(?:\\-|\u2013|\\~|\u301C|to|until|through|till|\\?)\\s*";
  return u"^(" + connector +
         u")(\\d{1,4})(?:(?:\\.|\\:|\uFF1A)(\\d{1,2})(?:(?:\\.|\\:|\uFF1A)(\\d{1,2})(?:\\.(\\d{1,6}))?)?)?"
         u"(?:\\s*(a\\.m\\.|p\\.m\\.|am?|pm?))?(?!/)(?=\\W|$)";
}

// An absent or unparseable group reads as 0.
int integerOf(std::optional<std::u16string_view> text) { return text ? parseInteger(*text).value_or(0) : 0; }

// A number with a dot reads as 0 in the final checks.
int checkedNumber(std::u16string_view text) {
  return text.find(u'.') == std::u16string_view::npos ? parseInteger(text).value_or(0) : 0;
}

bool hasDotWithoutMinutes(std::u16string_view number) {
  static const Regex minutesAfterDots(u"\\d(\\.\\d{2})+$");
  // True for 10.5 but false for 10.30 or 1.30.45, where every dot is followed by two digits.
  return number.find(u'.') != std::u16string_view::npos && !minutesAfterDots.test(number);
}

std::size_t lengthOf(const RegExpChronoMatch& match, std::size_t group) { return match.group(group).value_or(u"").size(); }

// The seconds and milliseconds of groups 4 and 5; false when out of range.
bool setSeconds(ParsingComponents& components, const RegExpChronoMatch& match, int maxSecond) {
  if (const auto fraction = match.group(5)) {
    // Only the first three fraction digits count, so 12345 becomes 123 milliseconds.
    const int millisecond = integerOf(fraction->substr(0, 3));
    if (millisecond > 999) return false;
    components.assign(Component::millisecond, millisecond);
  }
  if (const auto second = match.group(4)) {
    const int value = integerOf(second);
    if (value > maxSecond) return false;
    components.assign(Component::second, value);
  }
  return true;
}

std::optional<ParsingComponents> extractPrimaryTimeComponents(const ParsingContext& context,
                                                              const RegExpChronoMatch& match) {
  ParsingComponents components = context.createParsingComponents();
  int hour = integerOf(match.group(2));
  int minute = 0;
  // Compact times split as HMM or HHMM: 930 is 9:30 and 1230 is 12:30, while 100 is not split and
  // then fails the hour check. A compact number followed by a minute group is rejected.
  if (hour >= 101) {
    if (match.group(3)) return std::nullopt;
    minute = hour % 100;
    hour /= 100;
  }
  // 24 is still accepted.
  if (hour > 24) return std::nullopt;
  const auto marker = match.group(6);
  if (const auto minuteText = match.group(3)) {
    // A one-digit minute is taken only with a marker: 9.5 alone is rejected, but 9.5pm reads as
    // 21:05.
    if (minuteText->size() == 1 && !marker) return std::nullopt;
    minute = integerOf(minuteText);
  }
  if (minute >= 60) return std::nullopt;
  std::optional<int> meridiem;
  // Hours past 12 are afternoon, and a marker on them, as in 13pm, is rejected below.
  if (hour > 12) meridiem = PM;
  if (marker) {
    if (hour > 12) return std::nullopt;
    const std::u16string lower = lowered(*marker);
    if (lower.starts_with(u"a")) {
      meridiem = AM;
      // 12am becomes midnight and 12pm stays 12, while other pm hours gain 12, so 7pm is 19.
      if (hour == 12) hour = 0;
    } else if (lower.starts_with(u"p")) {
      meridiem = PM;
      if (hour != 12) hour += 12;
    }
  }
  components.assign(Component::hour, hour).assign(Component::minute, minute);
  if (meridiem) {
    components.assign(Component::meridiem, *meridiem);
  } else {
    // Without a marker the meridiem is only implied from the 24-hour value: 7 gives AM and 12
    // gives PM.
    components.imply(Component::meridiem, hour > 11 ? PM : AM);
  }
  if (!setSeconds(components, match, 59)) return std::nullopt;
  return components;
}

// The English words after a time ("at night", "in the morning") move it.
std::optional<ParsingComponents> extractEnglishPrimaryTimeComponents(const ParsingContext& context,
                                                                     const RegExpChronoMatch& match) {
  std::optional<ParsingComponents> components = extractPrimaryTimeComponents(context, match);
  if (!components) return std::nullopt;
  const std::u16string whole = lowered(match.group(0).value_or(u""));
  const int hour = components->get(Component::hour).value_or(0);
  // Night turns 8 into 20:00 PM and keeps 2 at 2:00 AM; hours of 12 or more are left alone.
  if (whole.ends_with(u"night")) {
    if (hour >= 6 && hour < 12) {
      components->assign(Component::hour, hour + 12).assign(Component::meridiem, PM);
    } else if (hour < 6) {
      components->assign(Component::meridiem, AM);
    }
  } else if (whole.ends_with(u"afternoon")) {
    // Afternoon adds 12 to hours 0 to 6, so 3 becomes 15:00 and 0 becomes 12.
    components->assign(Component::meridiem, PM);
    if (hour >= 0 && hour <= 6) components->assign(Component::hour, hour + 12);
  } else if (whole.ends_with(u"morning")) {
    // Morning only sets the meridiem and keeps the hour.
    components->assign(Component::meridiem, AM);
  }
  components->addTag("parser/ENTimeExpressionParser");
  return components;
}

// The day after the end's own date-time, as a whole date so that the last day
// of a month rolls into the next month.
void implyNextDay(ParsingComponents& end) {
  if (end.isCertain(Component::day)) return;
  implySimilarDate(end, plusMilliseconds(end.date(), 86'400'000));
}

std::optional<ParsingComponents> extractFollowingTimeComponents(const ParsingContext& context,
                                                                const RegExpChronoMatch& following,
                                                                ParsingResult& result) {
  ParsingComponents end = context.createParsingComponents();
  // Seconds are checked first, so an out-of-range second fails before the hour is read.
  if (!setSeconds(end, following, 59)) return std::nullopt;
  int hour = integerOf(following.group(2));
  int minute = 0;
  // Unlike the primary time, a minute group takes precedence over splitting a compact hour, and a
  // compact hour with minutes is not rejected.
  if (following.group(3)) {
    minute = integerOf(following.group(3));
  } else if (hour >= 101) {
    minute = hour % 100;
    hour /= 100;
  }
  if (minute > 59 || hour > 24) return std::nullopt;
  std::optional<int> meridiem;
  // Here 12 already counts as PM, so "to 12" ends at noon.
  if (hour >= 12) meridiem = PM;
  bool nextDay = false;
  if (const auto marker = following.group(6)) {
    if (hour > 12) return std::nullopt;
    const std::u16string lower = lowered(*marker);
    if (lower.starts_with(u"a")) {
      meridiem = AM;
      // 12am ends at midnight, on the following day.
      if (hour == 12) {
        hour = 0;
        nextDay = true;
      }
    } else if (lower.starts_with(u"p")) {
      meridiem = PM;
      if (hour != 12) hour += 12;
    }
    ParsingComponents& start = result.start;
    // An end marker carries over to a start whose meridiem was not stated: in "10 - 11pm" the
    // start becomes 22:00 with an implied PM.
    if (meridiem && !start.isCertain(Component::meridiem)) {
      const int startHour = start.get(Component::hour).value_or(0);
      start.imply(Component::meridiem, *meridiem);
      if (*meridiem == AM && startHour == 12) start.assign(Component::hour, 0);
      if (*meridiem == PM && startHour != 12) start.assign(Component::hour, startHour + 12);
    }
  }
  end.assign(Component::hour, hour).assign(Component::minute, minute);
  if (nextDay) implyNextDay(end);
  if (meridiem) {
    end.assign(Component::meridiem, *meridiem);
  } else {
    const ParsingComponents& start = result.start;
    const int startHour = start.get(Component::hour).value_or(0);
    // Without an end marker, a start stated past 12 makes a smaller end morning (14:00 - 1 gives
    // 01:00 AM) and moves other ends to PM (13:00 - 5 gives 17:00); otherwise AM is implied.
    if (start.isCertain(Component::meridiem) && startHour > 12) {
      if (hour < startHour - 12) {
        end.imply(Component::meridiem, AM);
      } else if (hour <= 12) {
        end.assign(Component::hour, hour + 12).assign(Component::meridiem, PM);
      }
    } else {
      end.imply(Component::meridiem, AM);
    }
  }
  // An end before the start rolls to the next day, so 22:00 - 02:00 ends at 02:00 the following
  // day.
  if (end.date() < result.start.date()) implyNextDay(end);
  return end;
}

bool acceptedWithoutFollowingPattern(std::u16string_view text) {
  static const Regex singleDigit(u"^\\d$");
  static const Regex bareDigits(u"^\\d\\d\\d+$");
  static const Regex bareMarker(u"\\d[apAP]$", Regex::Case::sensitive);
  static const Regex endingNumber(u"[^\\d:.](\\d[\\d.]+)$");
  // Rejects a lone digit (7), three or more bare digits (930) and a digit followed directly by a
  // one-letter marker (9a). A number that ends the text after some other character, as in "at 25",
  // is then rejected when it reaches 25 or has a dot without two-digit minutes.
  if (singleDigit.test(text) || bareDigits.test(text) || bareMarker.test(text)) return false;
  if (const auto ending = endingNumber.search(text)) {
    const std::u16string_view number = ending->group(1).value_or(u"");
    if (hasDotWithoutMinutes(number) || checkedNumber(number) >= 25) return false;
  }
  return true;
}

bool acceptedWithFollowingPattern(std::u16string_view text) {
  static const Regex bareRange(u"^\\d+-\\d+$");
  static const Regex endingRange(u"[^\\d:.](\\d[\\d.]+)\\s*-\\s*(\\d[\\d.]+)$");
  // A bare range such as 10-12 is rejected. For text ending in two numbers joined by a dash, the
  // second may not have a dot without minutes, and neither may exceed 24, with dotted numbers read
  // as 0.
  if (bareRange.test(text)) return false;
  if (const auto ending = endingRange.search(text)) {
    const std::u16string_view first = ending->group(1).value_or(u"");
    const std::u16string_view second = ending->group(2).value_or(u"");
    if (hasDotWithoutMinutes(second)) return false;
    if (checkedNumber(first) > 24 || checkedNumber(second) > 24) return false;
  }
  return true;
}

class ENTimeExpressionParser final : public Parser {
 public:
  const Regex& pattern(const ParsingContext&) const override {
    // Compiled once and shared by every call.
    static const Regex primary(primaryPattern());
    return primary;
  }

  ExtractResult extract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    static const Regex following(followingPattern());
    static const Regex yearFirst(u"^\\d{3,4}");
    static const Regex signedNumber(u"^\\s*([+-])\\s*\\d{2,4}$");
    // A zone offset keeps its sign on the digits ("-0500"); a spaced dash
    // ("11:30 - 12:15") joins a range.
    static const Regex zoneOffset(u"^\\s*([+-])[0-9:]{3,5}$");
    std::optional<ParsingComponents> start = extractEnglishPrimaryTimeComponents(context, match);
    const std::size_t wholeLength = lengthOf(match, 0);
    // On failure the match index still moves past the whole match.
    if (!start) {
      match.index += wholeLength;
      return {};
    }
    // The result starts after group 1, so a leading space or T is left out of its text.
    const std::size_t boundary = lengthOf(match, 1);
    ParsingResult result = context.createParsingResult(match.index + boundary, match.index + wholeLength, *start);
    match.index += wholeLength;
    // The range part is searched in the text after the first time, with the start clamped to the
    // text's length.
    const std::size_t rest = std::min(match.index, context.text.size());
    const std::optional<RegexMatch> found = following.search(context.text.substr(rest));
    // Without a range part, the single time goes through the lone-time checks.
    if (!found) return accepted(std::move(result), acceptedWithoutFollowingPattern(result.text));
    const RegExpChronoMatch next(*found, rest);
    const std::u16string_view nextText = next.group(0).value_or(u"");
    if (yearFirst.test(result.text) && signedNumber.test(nextText)) return {};  // a year and month, '2022-12'
    if (zoneOffset.test(nextText)) {
      return accepted(std::move(result), acceptedWithoutFollowingPattern(result.text));  // an offset such as '-0500'
    }
    // When the end cannot be read, the result keeps no end and its text is not extended, but it is
    // still checked with the range rules.
    result.end = extractFollowingTimeComponents(context, next, result);
    if (result.end) result.text += nextText;
    return accepted(std::move(result), acceptedWithFollowingPattern(result.text));
  }

 private:
  // Returns an empty result when the checks reject the text.
  static ExtractResult accepted(ParsingResult result, bool keep) {
    if (!keep) return {};
    return result;
  }
};

}  // namespace

std::shared_ptr<const Parser> makeENTimeExpressionParser() { return std::make_shared<ENTimeExpressionParser>(); }

}  // namespace velmo::chrono_detail
