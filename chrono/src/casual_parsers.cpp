// Words rather than numbers: casual dates, times of day and work idioms.
#include "date_calculations.h"
#include "parsers.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

int hourOf(ChronoDateTime dateTime) { return static_cast<int>(fieldsOf(dateTime).hour); }

// What each casual word means, relative to the reference.
namespace casualReferences {

// Everything is assigned, not implied: the reference's full date and clock time down to the
// millisecond, with the meridiem taken from the hour, so "now" pins a single instant.
ParsingComponents now(const ReferenceWithTimezone& reference) {
  ParsingComponents components(reference);
  const ChronoDateTime target = reference.getDateWithAdjustedTimezone();
  assignSimilarDate(components, target);
  assignSimilarTime(components, target);
  return components.addTag("casualReference/now");
}

// Moves the reference by whole 24-hour steps. The resulting date is certain, while the reference's
// clock time is only implied: days 2 at 21:15 gives the date two days on, with 21:15 implied.
ParsingComponents theDayAfter(const ReferenceWithTimezone& reference, int days) {
  ParsingComponents components(reference);
  // days is widened to 64 bits before the multiply, and plusMilliseconds clamps the sum to the
  // calendar's range.
  const ChronoDateTime target = plusMilliseconds(reference.getDateWithAdjustedTimezone(), std::int64_t{days} * 86'400'000);
  assignSimilarDate(components, target);
  implySimilarTime(components, target);
  // Drops the meridiem that implySimilarTime just implied, so the result carries none.
  components.remove(Component::meridiem);
  return components;
}

ParsingComponents today(const ReferenceWithTimezone& reference) {
  return theDayAfter(reference, 0).addTag("casualReference/today");
}

ParsingComponents tomorrow(const ReferenceWithTimezone& reference) {
  return theDayAfter(reference, 1).addTag("casualReference/tomorrow");
}

ParsingComponents yesterday(const ReferenceWithTimezone& reference) {
  return theDayAfter(reference, -1).addTag("casualReference/yesterday");
}

// The reference date is certain, while hour 22 and pm are only implied; unlike partOfDay, no
// minute, second or millisecond is implied.
ParsingComponents tonight(const ReferenceWithTimezone& reference) {
  ParsingComponents components(reference);
  assignSimilarDate(components, reference.getDateWithAdjustedTimezone());
  components.imply(Component::hour, 22).imply(Component::meridiem, 1);
  return components.addTag("casualReference/tonight");
}

ParsingComponents lastNight(const ReferenceWithTimezone& reference) {
  ParsingComponents components(reference);
  ChronoDateTime target = reference.getDateWithAdjustedTimezone();
  // Up to 06:59 "last night" is the night that began on the reference date. At 05:00 the date
  // stays, and at 10:00 it moves back one day; hour 0 of that date is then implied.
  if (hourOf(target) > 6) target = plusMilliseconds(target, -86'400'000);
  assignSimilarDate(components, target);
  components.imply(Component::hour, 0);
  return components.addTag("casualReference/lastNight");
}

// Sets no date, only implied time values. Meridiem 0 with hour 6 gives the morning and 1 with 15
// the afternoon, each with minute, second and millisecond implied as zero.
ParsingComponents partOfDay(const ReferenceWithTimezone& reference, int meridiem, int hour, const char* tag) {
  ParsingComponents components(reference);
  components.imply(Component::meridiem, meridiem).imply(Component::hour, hour);
  components.imply(Component::minute, 0).imply(Component::second, 0).imply(Component::millisecond, 0);
  return components.addTag(tag);
}

// Serves both "evening" and "night": 20:00 pm is implied, without implying minute, second or
// millisecond.
ParsingComponents evening(const ReferenceWithTimezone& reference) {
  ParsingComponents components(reference);
  components.imply(Component::meridiem, 1).imply(Component::hour, 20);
  return components.addTag("casualReference/evening");
}

// Hour 12 is certain, while meridiem 0 and the zero minute, second and millisecond are only
// implied.
ParsingComponents noon(const ReferenceWithTimezone& reference) {
  ParsingComponents components(reference);
  components.assign(Component::hour, 12);
  components.imply(Component::meridiem, 0).imply(Component::minute, 0);
  components.imply(Component::second, 0).imply(Component::millisecond, 0);
  return components.addTag("casualReference/noon");
}

ParsingComponents midnight(const ReferenceWithTimezone& reference) {
  ParsingComponents components(reference);
  ChronoDateTime target = reference.getDateWithAdjustedTimezone();
  // After 02:59, "midnight" means the one ending the reference day, so the date moves forward. At
  // 23:00 it gives the next day's 00:00, and at 01:30 the same date's 00:00. The date is implied
  // and hour 0 is certain.
  if (hourOf(target) > 2) target = plusMilliseconds(target, 86'400'000);
  implySimilarDate(components, target);
  components.assign(Component::hour, 0);
  components.imply(Component::minute, 0).imply(Component::second, 0).imply(Component::millisecond, 0);
  return components.addTag("casualReference/midnight");
}

}  // namespace casualReferences

// Matches casual day words; the lookahead requires a non-word character or the end of the text
// right after the word.
class ENCasualDateParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  ENCasualDateParser()
      : AbstractParserWithWordBoundaryChecking(
            u"(day\\s+after\\s+tomorrow|overmorrow|now|today|tonight|tomorrow|tmr|tmrw|yesterday|last\\s*night)(?=\\W|$)",
            Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    static const Regex lastNightWords(u"last\\s*night");
    // Group 0 is the whole match, lowered so that mixed-case input compares equal to the lowercase
    // literals below.
    const std::u16string lower = lowered(match.group(0).value_or(u""));
    const ReferenceWithTimezone& reference = context.reference;
    // The first branch that matches wins. The regex test accepts "last night" with any whitespace
    // or none, and any other text gets plain components from the context.
    ParsingComponents components = [&] {
      if (lower == u"now") return casualReferences::now(reference);
      if (lower == u"today") return casualReferences::today(reference);
      if (lower == u"yesterday") return casualReferences::yesterday(reference);
      if (lower == u"tomorrow" || lower == u"tmr" || lower == u"tmrw") return casualReferences::tomorrow(reference);
      if (lower == u"day after tomorrow" || lower == u"overmorrow") return casualReferences::theDayAfter(reference, 2);
      if (lower == u"tonight") return casualReferences::tonight(reference);
      if (lastNightWords.test(lower)) return casualReferences::lastNight(reference);
      return context.createParsingComponents();
    }();
    components.addTag("parser/ENCasualDateParser");
    return components;
  }
};

// Group 1 holds the time word; an optional leading "this" and up to three whitespace characters
// belong to the match but are not compared.
class ENCasualTimeParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  ENCasualTimeParser()
      : AbstractParserWithWordBoundaryChecking(
            u"(?:this)?\\s{0,3}(morning|afternoon|evening|night|midnight|midday|noon)(?=\\W|$)",
            Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    const std::u16string word = lowered(match.group(1).value_or(u""));
    const ReferenceWithTimezone& reference = context.reference;
    ParsingComponents components = [&] {
      if (word == u"afternoon") return casualReferences::partOfDay(reference, 1, 15, "casualReference/afternoon");
      if (word == u"evening" || word == u"night") return casualReferences::evening(reference);
      if (word == u"midnight") return casualReferences::midnight(reference);
      if (word == u"morning") return casualReferences::partOfDay(reference, 0, 6, "casualReference/morning");
      // Only "noon" and "midday" reach this branch, because the pattern admits no words besides
      // those tested above.
      return casualReferences::noon(reference);  // noon, midday
    }();
    components.addTag("parser/ENCasualTimeParser");
    return components;
  }
};

// Maps workplace deadline idioms to 17:00 on a day chosen by the idiom.
class ENProductivityIdiomParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  ENProductivityIdiomParser()
      : AbstractParserWithWordBoundaryChecking(
            u"(eod|eow|eom|cob|end\\s+of\\s+(?:day|week|month)|close\\s+of\\s+business)(?=\\W|$)",
            Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    const std::u16string idiom = lowered(match.group(0).value_or(u""));
    const ReferenceWithTimezone& reference = context.reference;
    const ChronoDateTime today = reference.getDateWithAdjustedTimezone();
    ParsingComponents components = [&] {
      // End of week is the Friday found by counting 0 to 6 days forward under the "this" modifier,
      // so on a Friday it is the reference day itself; the date is implied and the weekday
      // certain.
      if (idiom == u"eow" || idiom.ends_with(u"of week")) {
        return createParsingComponentsAtWeekday(reference, Weekday::FRIDAY, "this");
      }
      ParsingComponents dated(reference);
      if (idiom == u"eom" || idiom.ends_with(u"of month")) {
        const DateTimeFields f = fieldsOf(today);
        // Day 0 of the following month normalises in makeDateTime to the last day of the reference
        // month. Month 13 rolls into the next year, so December gives the 31st.
        assignSimilarDate(dated, makeDateTime({f.year, f.month + 1, 0, 0, 0, 0, 0}));
      } else {
        // eod, cob, end of day and close of business keep the reference date, assigned as certain.
        assignSimilarDate(dated, today);
      }
      return dated;
    }();
    // Runs after every branch, implying 17:00:00.000 pm on whichever day was chosen.
    components.imply(Component::hour, 17).imply(Component::minute, 0).imply(Component::second, 0);
    components.imply(Component::millisecond, 0).imply(Component::meridiem, 1);
    components.addTag("parser/ENProductivityIdiomParser");
    return components;
  }
};

}  // namespace

// Each call builds a new parser instance behind a shared pointer to const.
std::shared_ptr<const Parser> makeENCasualDateParser() { return std::make_shared<ENCasualDateParser>(); }
std::shared_ptr<const Parser> makeENCasualTimeParser() { return std::make_shared<ENCasualTimeParser>(); }
std::shared_ptr<const Parser> makeENProductivityIdiomParser() { return std::make_shared<ENProductivityIdiomParser>(); }

}  // namespace velmo::chrono_detail
