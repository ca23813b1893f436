// Calendar dates written with month names or numbers.
#include "date_calculations.h"
#include "parsers.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

// Length in code units of a capture group, or 0 when the group did not take part. Group 0 is the
// whole match.
std::size_t lengthOf(const RegExpChronoMatch& match, std::size_t group) { return match.group(group).value_or(u"").size(); }

// A written year is assigned; without one the year closest to the reference is implied.
void setYear(ParsingComponents& components, const ParsingContext& context, std::optional<std::u16string_view> written,
             int day, int month) {
  // When the year is missing or unparsable, it is implied rather than assigned, so the result
  // carries a year without marking it as written.
  const std::optional<int> year = written ? parseYear(*written) : std::nullopt;
  if (year) {
    components.assign(Component::year, *year);
  } else {
    components.imply(Component::year, findYearClosestToRef(context.reference.instant, day, month));
  }
}

// Accepts ASCII digits only.
bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Matches an optional "in", a month word and an optional year. The lookahead refuses a month
// followed by spaces and a digit that was not taken as the year, so "March 5" is not read as the
// whole month.
class ENMonthNameParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  ENMonthNameParser()
      : AbstractParserWithWordBoundaryChecking(u"((?:in)\\s*)?(" + matchAnyPattern(MONTH_WORDS()) +
                                                   u")\\s*(?:[,-]?\\s*(" + YEAR_NUMBER_PATTERN() +
                                                   u")?)?(?=[^\\s\\w]|\\s+[^0-9]|\\s+$|$)",
                                               Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    const std::u16string_view monthWord = match.group(2).value_or(u"");
    // A bare three-letter abbreviation is more likely a word than a month.
    if (lengthOf(match, 0) < 4 && !lookUp(FULL_MONTH_WORDS(), monthWord)) return {};
    const std::optional<int> month = lookUp(MONTH_WORDS(), monthWord);
    if (!month) return {};
    ParsingResult result =
        context.createParsingResult(match.index + lengthOf(match, 1), match.index + lengthOf(match, 0));
    result.start.imply(Component::day, 1).assign(Component::month, *month);
    setYear(result.start, context, match.group(3), 1, *month);
    return result;
  }
};

class ENMonthNameLittleEndianParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  ENMonthNameLittleEndianParser()
      : AbstractParserWithWordBoundaryChecking(
            u"(?:on\\s{0,3})?(" + ORDINAL_NUMBER_PATTERN() +
                u")(?:\\s{0,3}(?:to|\\-|\u2013|until|through|till)?\\s{0,3}(" + ORDINAL_NUMBER_PATTERN() +
                u"))?(?:-|/|\\s{0,3}(?:of)?\\s{0,3})(" + matchAnyPattern(MONTH_WORDS()) + u")(?:(?:-|/|,?\\s{0,3})(" +
                YEAR_NUMBER_PATTERN() + u"(?![^\\s]\\d)))?(?=\\W|$)",
            Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    // Day before month: "5th of March", "5-7 March 2025", "on 5 March". The result spans the whole
    // match, including "on".
    ParsingResult result = context.createParsingResult(match.index, match.index + lengthOf(match, 0));
    const std::optional<int> day = parseOrdinalNumberPattern(match.group(1).value_or(u""));
    if (!day || *day > 31) {
      // With "45 March", no result is given and match.index moves forward by the two units of
      // "45".
      match.index += lengthOf(match, 1);  // resume behind the number
      return {};
    }
    const std::optional<int> month = lookUp(MONTH_WORDS(), match.group(3).value_or(u""));
    if (!month) return {};
    result.start.assign(Component::month, *month).assign(Component::day, *day);
    setYear(result.start, context, match.group(4), *day, *month);
    if (const auto endDay = match.group(2)) {
      if (const std::optional<int> last = parseOrdinalNumberPattern(*endDay)) {
        // The end is a copy of the start with only the day replaced, so "5-7 March" gives 5 March
        // to 7 March in the same month and year.
        result.end = result.start.clone();
        result.end->assign(Component::day, *last);
      }
    }
    return result;
  }
};

class ENMonthNameMiddleEndianParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  // Month before day: "March 5th", "March 5 - 7, 2025". A day followed by am or pm is refused. The
  // trailing (?!\:\d) stops "March 10:30" from being read as the 10th.
  ENMonthNameMiddleEndianParser()
      : AbstractParserWithWordBoundaryChecking(
            u"(" + matchAnyPattern(MONTH_WORDS()) + u")(?:-|/|\\s*,?\\s*)(" + ORDINAL_NUMBER_PATTERN() +
                u")(?!\\s*(?:am|pm))\\s*(?:(?:to|\\-)\\s*(" + ORDINAL_NUMBER_PATTERN() +
                u")\\s*)?(?:(?:-|/|\\s*,?\\s*)(" + YEAR_NUMBER_PATTERN() + u"))?(?=\\W|$)(?!\\:\\d)",
            Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    const std::optional<int> day = parseOrdinalNumberPattern(match.group(2).value_or(u""));
    const std::optional<int> month = lookUp(MONTH_WORDS(), match.group(1).value_or(u""));
    if (!day || *day > 31 || !month) return {};
    ParsingComponents components = context.createParsingComponents();
    components.assign(Component::day, *day).assign(Component::month, *month);
    setYear(components, context, match.group(4), *day, *month);
    const auto endDay = match.group(3);
    const std::optional<int> last = endDay ? parseOrdinalNumberPattern(*endDay) : std::nullopt;
    // With no end day, only the components are returned. With one, a result spanning the whole
    // match carries both start and end.
    if (!last) return components;
    ParsingResult result = context.createParsingResult(match.index, match.index + lengthOf(match, 0), components);
    result.end = components.clone();
    result.end->assign(Component::day, *last);
    return result;
  }
};

class ENCasualYearMonthDayParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  // Year first: "2025/3/14", "2025.March.14", "2025 3 14". The month is checked to be 1 to 12; the
  // day is not range-checked here.
  ENCasualYearMonthDayParser()
      : AbstractParserWithWordBoundaryChecking(u"([0-9]{4})[\\.\\/\\s](?:(" + matchAnyPattern(MONTH_WORDS()) +
                                                   u")|([0-9]{1,2}))[\\.\\/\\s]([0-9]{1,2})(?=\\W|$)",
                                               Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext&, RegExpChronoMatch& match) const override {
    // A numeric month in group 3 takes precedence over a month word in group 2.
    const auto number = match.group(3);
    const std::optional<int> month =
        number ? parseInteger(*number) : lookUp(MONTH_WORDS(), match.group(2).value_or(u""));
    if (!month || *month < 1 || *month > 12) return {};
    const std::optional<int> year = parseInteger(match.group(1).value_or(u""));
    const std::optional<int> day = parseInteger(match.group(4).value_or(u""));
    if (!year || !day) return {};
    return ComponentValues{{Component::day, *day}, {Component::month, *month}, {Component::year, *year}};
  }
};

// Derives from Parser directly. Group 1 (a non-digit or the start) and group 5 (a non-word unit or
// the end) surround the date and are cut from the span below. The first number is read as the
// month unless it cannot be one.
class SlashDateFormatParser final : public Parser {
 public:
  const Regex& pattern(const ParsingContext&) const override {
    static const Regex regex(
        u"([^\\d]|^)([0-3]{0,1}[0-9]{1})[\\/\\.\\-]([0-3]{0,1}[0-9]{1})(?:[\\/\\.\\-]([0-9]{4}|[0-9]{2}))?(\\W|$)");
    return regex;
  }

  ExtractResult extract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    static const Regex versionNumber(u"^\\d\\.\\d$|^\\d\\.\\d{1,2}\\.\\d{1,2}\\s*$");
    const std::size_t opening = lengthOf(match, 1);
    // An empty group 1 after a digit means the match begins inside a longer number.
    if (opening == 0 && match.index > 0 && match.index < context.text.size() &&
        isDigit(context.text[match.index - 1])) {
      return {};  // the tail of a longer number
    }
    const std::size_t start = match.index + opening;
    // For "due 3/14/2025.", group 1 is the space at index 3. The span then runs from 4 to 3 + 11 −
    // 1 = 13, which is "3/14/2025".
    const std::size_t end = match.index + lengthOf(match, 0) - lengthOf(match, 5);
    ParsingResult result = context.createParsingResult(start, end);
    // Text shaped like "1.2" or "1.2.3" is taken as a version number, not a date.
    if (versionNumber.test(result.text)) return {};
    // Without a year, only the slash form counts, so "3.14" and "3-14" give nothing.
    if (!match.group(4) && result.text.find(u'/') == std::u16string::npos) return {};
    int month = parseInteger(match.group(2).value_or(u"")).value_or(0);
    int day = parseInteger(match.group(3).value_or(u"")).value_or(0);
    // "25/12" swaps to day 25, month 12. "13/13" and "35/1" give nothing.
    if (month > 12) {
      if (day < 1 || day > 12 || month > 31) return {};
      std::swap(month, day);
    }
    if (day < 1 || day > 31) return {};
    result.start.assign(Component::day, day).assign(Component::month, month);
    if (const auto written = match.group(4)) {
      int year = parseInteger(*written).value_or(0);
      // Two-digit years over 50 fall in the 1900s and the rest in the 2000s: "99" gives 1999, "50"
      // gives 2050, "07" gives 2007.
      if (year < 100) year += year > 50 ? 1900 : 2000;
      result.start.assign(Component::year, year);
    } else {
      result.start.imply(Component::year, findYearClosestToRef(context.reference.instant, day, month));
    }
    return result;
  }
};

class ENSlashMonthFormatParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  // Month and year only, as in "3/2025" or "11/2025". The day is implied as the first of the
  // month.
  ENSlashMonthFormatParser()
      : AbstractParserWithWordBoundaryChecking(u"([0-9]|0[1-9]|1[012])/([0-9]{4})", Regex::Case::sensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    ParsingComponents components = context.createParsingComponents();
    components.imply(Component::day, 1);
    components.assign(Component::month, parseInteger(match.group(1).value_or(u"")).value_or(1));
    components.assign(Component::year, parseInteger(match.group(2).value_or(u"")).value_or(0));
    return components;
  }
};

class ISOFormatParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  // For example "2025-03-14T09:30:00.5+01:00": groups 1 to 3 are the date, 4 to 7 the time, and 8
  // and 9 the offset hours and minutes.
  ISOFormatParser()
      : AbstractParserWithWordBoundaryChecking(
            u"([0-9]{4})\\-([0-9]{1,2})\\-([0-9]{1,2})(?:T([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2})(?:\\.(\\d{1,4}))?)?"
            u"(?:Z|([+-]\\d{2}):?(\\d{2})?)?)?(?=\\W|$)",
            Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext&, RegExpChronoMatch& match) const override {
    const auto number = [&](std::size_t group) { return parseInteger(match.group(group).value_or(u"")).value_or(0); };
    ComponentValues values{{Component::year, number(1)}, {Component::month, number(2)}, {Component::day, number(3)}};
    if (match.group(4)) {
      values.emplace_back(Component::hour, number(4));
      values.emplace_back(Component::minute, number(5));
      if (match.group(6)) values.emplace_back(Component::second, number(6));
      if (match.group(7)) values.emplace_back(Component::millisecond, number(7));
      int offset = 0;
      if (const auto hours = match.group(8)) {
        // The sign is taken from the text because "-00:30" has zero hours. That gives 0·60 + 30 =
        // 30, made −30 here, while "-05:30" gives 5·60 + 30 = 330, made −330.
        offset = std::abs(number(8)) * 60 + number(9);
        if (hours->starts_with(u"-")) offset = -offset;
      }
      // An offset is added only when a time was written. "Z" or no zone gives 0.
      values.emplace_back(Component::timezoneOffset, offset);
    }
    return values;
  }
};

}  // namespace

// Each call returns a new instance. The slash parser's regex is a function-local static shared by
// all of its instances.
std::shared_ptr<const Parser> makeENMonthNameParser() { return std::make_shared<ENMonthNameParser>(); }
std::shared_ptr<const Parser> makeENMonthNameLittleEndianParser() {
  return std::make_shared<ENMonthNameLittleEndianParser>();
}
std::shared_ptr<const Parser> makeENMonthNameMiddleEndianParser() {
  return std::make_shared<ENMonthNameMiddleEndianParser>();
}
std::shared_ptr<const Parser> makeENCasualYearMonthDayParser() { return std::make_shared<ENCasualYearMonthDayParser>(); }
std::shared_ptr<const Parser> makeSlashDateFormatParser() { return std::make_shared<SlashDateFormatParser>(); }
std::shared_ptr<const Parser> makeENSlashMonthFormatParser() { return std::make_shared<ENSlashMonthFormatParser>(); }
std::shared_ptr<const Parser> makeISOFormatParser() { return std::make_shared<ISOFormatParser>(); }

}  // namespace velmo::chrono_detail
