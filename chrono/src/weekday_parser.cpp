// Weekday names and the words weekend and weekday, with this/last/next.
#include "date_calculations.h"
#include "parsers.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

std::string modifierOf(std::u16string_view text) {
  const std::u16string lower = lowered(text);
  // "past" is read as "last". Any other word, including an empty one, gives the empty modifier.
  if (lower == u"last" || lower == u"past") return "last";
  if (lower == u"next") return "next";
  if (lower == u"this") return "this";
  return "";
}

// The working day after the reference day (before it with "last").
Weekday workingDay(ChronoDateTime reference, const std::string& modifier) {
  const int weekday = weekdayOf(reference);
  const int calendarDay = weekday == 0 ? 7 : weekday;  // Monday 1 … Sunday 7
  // Saturday and Sunday give Monday, or Friday with "last". Other days step one working day and
  // wrap: Friday (5) gives ((4 + 1) % 5 + 5) % 5 + 1 = 1, Monday, and Monday with "last" gives ((0
  // − 1) % 5 + 5) % 5 + 1 = 5, Friday. The +5 removes C++'s negative remainder.
  if (calendarDay >= 6) return modifier == "last" ? Weekday::FRIDAY : Weekday::MONDAY;
  const int step = modifier == "last" ? -1 : 1;
  return weekById((((calendarDay - 1) + step) % 5 + 5) % 5 + 1);
}

class ENWeekdayParser final : public AbstractParserWithWordBoundaryChecking {
 public:
  // Group 1 is a modifier before the day, group 2 the day word and group 3 a modifier in "of next
  // week". These are the numbers innerExtract sees after the base class drops the boundary group.
  ENWeekdayParser()
      : AbstractParserWithWordBoundaryChecking(u"(?:(?:\\,|\\(|\uFF08)\\s*)?(?:on\\s*?)?(?:(this|last|past|next)\\s*)?(" +
                                                   matchAnyPattern(WEEKDAY_WORDS()) +
                                                   u"|weekend|weekday)(?:\\s*(?:\\,|\\)|\uFF09))?(?:\\s*(?:of\\s*)?(this|"
                                                   u"last|past|next)\\s*week)?(?=\\W|$)",
                                               Regex::Case::insensitive) {}

 protected:
  ExtractResult innerExtract(const ParsingContext& context, RegExpChronoMatch& match) const override {
    const std::u16string word = lowered(match.group(2).value_or(u""));
    // A modifier written before the word wins over one written after it.
    const auto modifierText = match.group(1) ? match.group(1) : match.group(3);
    const std::string modifier = modifierOf(modifierText.value_or(u""));
    Weekday target;
    if (const std::optional<int> day = lookUp(WEEKDAY_WORDS(), word)) {
      target = weekById(*day);
    } else if (word == u"weekend") {
      // "weekend" means Saturday, or Sunday with "last".
      target = modifier == "last" ? Weekday::SUNDAY : Weekday::SATURDAY;
    } else if (word == u"weekday") {
      target = workingDay(context.reference.getDateWithAdjustedTimezone(), modifier);
    } else {
      return {};
    }
    return createParsingComponentsAtWeekday(context.reference, target, modifier);
  }
};

}  // namespace

std::shared_ptr<const Parser> makeENWeekdayParser() { return std::make_shared<ENWeekdayParser>(); }

}  // namespace velmo::chrono_detail
