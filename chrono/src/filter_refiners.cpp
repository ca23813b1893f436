// Refiners that drop overlapping and unlikely results and move past dates forward.
#include <algorithm>

#include "date_calculations.h"
#include "refiners.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

// Keeps, in order, each result the subclass's isValid accepts.
class Filter : public Refiner {
 public:
  std::vector<ParsingResult> refine(const ParsingContext& context, std::vector<ParsingResult> results) const final {
    std::erase_if(results, [&](const ParsingResult& result) { return !isValid(context, result); });
    return results;
  }

 protected:
  virtual bool isValid(const ParsingContext& context, const ParsingResult& result) const = 0;
};

// Expects results sorted by index, and compares each one only with the last kept result. One
// starting at or after its end is kept apart; an overlapping one replaces it only when its text is
// longer, and ties keep the earlier. E.g. "Jan 10" at 0 to 6 and "10" at 4 to 6 overlap, and the
// shorter "10" is dropped.
class OverlapRemovalRefiner final : public Refiner {
 public:
  std::vector<ParsingResult> refine(const ParsingContext&, std::vector<ParsingResult> results) const override {
    if (results.size() < 2) return results;
    std::vector<ParsingResult> kept;
    ParsingResult previous = std::move(results[0]);
    for (std::size_t i = 1; i < results.size(); ++i) {
      ParsingResult& result = results[i];
      if (result.index >= previous.endIndex()) {
        kept.push_back(std::move(previous));
        previous = std::move(result);
      } else if (result.text.size() > previous.text.size()) {
        previous = std::move(result);
      }
    }
    kept.push_back(std::move(previous));
    return kept;
  }
};

ChronoDateTime nextDays(ChronoDateTime date, int days) { return addDuration(date, {{"day", days}}); }

class ForwardDateRefiner final : public Refiner {
 public:
  std::vector<ParsingResult> refine(const ParsingContext& context, std::vector<ParsingResult> results) const override {
    const ChronoDateTime reference = context.reference.getDateWithAdjustedTimezone();
    for (ParsingResult& result : results) {
      // The three moves run in this order for each result, each checking its own shape of start.
      moveTimeForward(result, reference);
      moveWeekdayForward(result, reference);
      moveYearForward(result, reference);
    }
    return results;
  }

 private:
  // A time without a date that has passed today means tomorrow.
  static void moveTimeForward(ParsingResult& result, ChronoDateTime reference) {
    if (!result.start.isOnlyTime() || !(result.start.date() < reference)) return;
    const ChronoDateTime dayAfter = plusMilliseconds(reference, 86'400'000);
    implySimilarDate(result.start, dayAfter);
    if (result.end && result.end->isOnlyTime()) {
      implySimilarDate(*result.end, dayAfter);
      // An end time that falls before the moved start crosses midnight: at reference 10:00, "9:00
      // to 1:00" gets a start of 9:00 tomorrow and an end of 1:00 the day after.
      if (result.end->date() < result.start.date()) implySimilarDate(*result.end, plusMilliseconds(dayAfter, 86'400'000));
    }
  }

  static int daysAhead(int weekday, ChronoDateTime reference) {
    // The double modulo keeps negative differences in 0 to 6: Monday (1) from a Wednesday (3)
    // gives ((1-3)%7+7)%7 = 5. The same weekday gives 7, the next week.
    const int count = (((weekday - weekdayOf(reference)) % 7) + 7) % 7;
    return count == 0 ? 7 : count;
  }

  // A bare weekday that has passed means the coming one.
  static void moveWeekdayForward(ParsingResult& result, ChronoDateTime reference) {
    ParsingComponents& start = result.start;
    if (!start.isOnlyWeekdayComponent() || !(start.date() < reference)) return;
    // A missing weekday counts as 0, Sunday.
    const int weekday = start.get(Component::weekday).value_or(0);
    implySimilarDate(start, nextDays(reference, daysAhead(weekday, reference)));
    if (result.end && result.end->date() < start.date()) {
      // An end without a weekday takes the start's.
      const int endWeekday = result.end->get(Component::weekday).value_or(weekday);
      implySimilarDate(*result.end, nextDays(reference, daysAhead(endWeekday, reference)));
    }
  }

  // A day and month without a year that has passed means next year's.
  static void moveYearForward(ParsingResult& result, ChronoDateTime reference) {
    ParsingComponents& start = result.start;
    if (!start.isDateWithUnknownYear() || !(start.date() < reference)) return;
    // At most three years are added; each step also adds one to the end's year unless that year is
    // certain.
    for (int i = 0; i < 3 && start.date() < reference; ++i) {
      start.imply(Component::year, start.get(Component::year).value_or(0) + 1);
      if (result.end && !result.end->isCertain(Component::year)) {
        result.end->imply(Component::year, result.end->get(Component::year).value_or(0) + 1);
      }
    }
  }
};

class UnlikelyFormatFilter final : public Filter {
 protected:
  bool isValid(const ParsingContext&, const ParsingResult& result) const override {
    // Matches digits with an optional decimal part, and also the empty text.
    static const Regex digitsOnly(u"^\\d*(\\.\\d*)?$");
    std::u16string text = result.text;
    const auto blank = std::find_if(text.begin(), text.end(), isBlank);
    // Only the first blank unit is erased, so "12 34" tests as "1234" and is dropped, while "1 2
    // 3" tests as "12 3" and passes this test.
    if (blank != text.end()) text.erase(blank);
    if (digitsOnly.test(text)) return false;
    if (!result.start.isValidDate()) return false;
    return !result.end || result.end->isValidDate();
  }
};

class ENUnlikelyFormatFilter final : public Filter {
 protected:
  bool isValid(const ParsingContext& context, const ParsingResult& result) const override {
    const std::u16string_view text = trimmed(result.text);
    // A result spanning the whole trimmed input is kept, so an input of just "may" stays.
    if (text == trimmed(context.text)) return true;
    const std::u16string lower = lowered(text);
    if (lower == u"may") {
      // "may" the verb, unless "in may".
      const std::u16string before = lowered(trimmedEnd(context.text.substr(0, std::min(result.index, context.text.size()))));
      if (!before.ends_with(u"in")) return false;
      const std::size_t at = before.size() - 2;
      const bool wordStart = at == 0 || !isWordUnit(before[at - 1]);
      return wordStart;
    }
    // Any other result is dropped only when its whole lowered text ends with "the second".
    return !lowered(result.text).ends_with(u"the second");
  }

 private:
  // Counts ASCII letters, digits and underscore only.
  static bool isWordUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'_';
  }
};

}  // namespace

std::shared_ptr<const Refiner> makeOverlapRemovalRefiner() { return std::make_shared<OverlapRemovalRefiner>(); }
std::shared_ptr<const Refiner> makeForwardDateRefiner() { return std::make_shared<ForwardDateRefiner>(); }
std::shared_ptr<const Refiner> makeUnlikelyFormatFilter() { return std::make_shared<UnlikelyFormatFilter>(); }
std::shared_ptr<const Refiner> makeENUnlikelyFormatFilter() { return std::make_shared<ENUnlikelyFormatFilter>(); }

}  // namespace velmo::chrono_detail
