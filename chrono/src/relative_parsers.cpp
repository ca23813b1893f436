// Dates relative to the reference: "next week", "+3 days", "2 hours ago",
// "3 days later", "in 2 hours".
#include "date_calculations.h"
#include "parsers.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

// A plain substring test, so "weeks" also contains "week".
bool containsWord(std::u16string_view text, std::u16string_view part) { return text.find(part) != std::u16string_view::npos; }

class ENRelativeDateFormatParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  // Group 1 is the modifier and group 2 a unit word from TIME_UNIT_DICTIONARY; \s* lets the two be
  // written with no space between them.
  ENRelativeDateFormatParser()
      : AbstractParserWithWordBoundaryChecking(u"(this|last|past|next|after\\s*this)\\s*(" +
                                                   matchAnyPattern(TIME_UNIT_DICTIONARY()) + u")(?=\\s*)(?=\\W|$)",
                                               Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    const std::u16string modifier = lowered(match.group(1).value_or(u""));
    const std::u16string unitWord = lowered(match.group(2).value_or(u""));
    // A word the dictionary does not map yields an empty result.
    const std::optional<std::string> unit = lookUp(TIME_UNIT_DICTIONARY(), unitWord);
    if (!unit) return {};
    // The prefix test covers "after this" with whatever spacing the pattern allowed.
    if (modifier == u"next" || modifier.starts_with(u"after")) {
      // next and after shift one unit forward, and last and past one unit back, through
      // createRelativeFromReference.
      return ParsingComponents::createRelativeFromReference(context.reference, {{*unit, 1}});
    }
    if (modifier == u"last" || modifier == u"past") {
      return ParsingComponents::createRelativeFromReference(context.reference, {{*unit, -1}});
    }
    // "this": the period that holds the reference, judged by the word as typed.
    ParsingComponents components = context.createParsingComponents();
    const ChronoDateTime reference = context.reference.instant;
    const DateTimeFields today = fieldsOf(reference);
    // Week implies the date weekdayOf(reference) days earlier, e.g. three days back when it
    // returns 3; no component becomes known.
    if (containsWord(unitWord, u"week")) {
      implySimilarDate(components, plusMilliseconds(reference, -std::int64_t{weekdayOf(reference)} * 86'400'000));
    } else if (containsWord(unitWord, u"month")) {
      components.imply(Component::day, 1);
      components.assign(Component::year, static_cast<int>(today.year));
      components.assign(Component::month, static_cast<int>(today.month));
    } else if (containsWord(unitWord, u"year")) {
      components.imply(Component::day, 1).imply(Component::month, 1);
      components.assign(Component::year, static_cast<int>(today.year));
    }
    return components;
  }
};

// A span parsed from one group, signed by the parser.
class TimeUnitSpanParser : public AbstractParserWithWordBoundaryChecking {
 public:
  // spanGroup names the regex group that holds the units text; backwards makes innerExtract negate
  // the span with reverseDuration.
  TimeUnitSpanParser(const std::u16string& innerPattern, std::size_t spanGroup, bool backwards)
      : AbstractParserWithWordBoundaryChecking(innerPattern, Regex::Case::insensitive),
        spanGroup_(spanGroup),
        backwards_(backwards) {}

 protected:
  virtual bool isBackwards(const RegExpChronoMatch&) const { return backwards_; }

  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    // A missing group parses as empty text.
    TimeSpan span = parseTimeUnits(match.group(spanGroup_).value_or(u""));
    if (isBackwards(match)) span = reverseDuration(span);
    return ParsingComponents::createRelativeFromReference(context.reference, span);
  }

 private:
  std::size_t spanGroup_;
  bool backwards_;
};

class ENTimeUnitCasualRelativeFormatParser final : public TimeUnitSpanParser {
 public:
  // Only last, past and a minus sign count as backwards; this, next, after and plus move forward.
  ENTimeUnitCasualRelativeFormatParser()
      : TimeUnitSpanParser(u"(this|last|past|next|after|\\+|-)\\s*(" + TIME_UNITS_PATTERN() + u")(?=\\W|$)", 2, false) {}

 protected:
  bool isBackwards(const RegExpChronoMatch& match) const override {
    const std::u16string modifier = lowered(match.group(1).value_or(u""));
    return modifier == u"last" || modifier == u"past" || modifier == u"-";
  }
};

const std::u16string& withinPattern() {
  // Built once on first use; group 1 is the span, after an optional within, in or for and an
  // optional hedge word, so "in about 2 hours" reads as two hours forward.
  static const std::u16string pattern =
      u"(?:(?:within|in|for)\\s*)?(?:(?:about|around|roughly|approximately|just)\\s*(?:~\\s*)?)?(" +
      TIME_UNITS_PATTERN() + u")(?=\\W|$)";
  return pattern;
}

}  // namespace

std::shared_ptr<const Parser> makeENRelativeDateFormatParser() { return std::make_shared<ENRelativeDateFormatParser>(); }

std::shared_ptr<const Parser> makeENTimeUnitCasualRelativeFormatParser() {
  return std::make_shared<ENTimeUnitCasualRelativeFormatParser>();
}

std::shared_ptr<const Parser> makeENTimeUnitAgoFormatParser() {
  // Ago forms reverse the span, so "2 hours ago" moves back two hours; up to five spaces may come
  // before the word.
  return std::make_shared<TimeUnitSpanParser>(
      u"(" + TIME_UNITS_PATTERN() + u")\\s{0,5}(?:ago|before|earlier)(?=\\W|$)", 1, true);
}

std::shared_ptr<const Parser> makeENTimeUnitLaterFormatParser() {
  // Later forms keep the span's own sign.
  return std::make_shared<TimeUnitSpanParser>(
      u"(" + TIME_UNITS_PATTERN() + u")\\s{0,5}(?:later|after|from now|henceforth|forward|out)(?=(?:\\W|$))", 1,
      false);
}

std::shared_ptr<const Parser> makeENTimeUnitWithinFormatParser() {
  return std::make_shared<TimeUnitSpanParser>(withinPattern(), 1, false);
}

}  // namespace velmo::chrono_detail
