// Refiners that join neighbouring results into one.
#include <algorithm>

#include "date_calculations.h"
#include "refiners.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

// The text between two results, from the end of the first to the start of the
// second (for overlapping results, the overlapped text).
std::u16string_view textBetween(const ParsingContext& context, const ParsingResult& current, const ParsingResult& next) {
  // Both ends are clamped into the text and ordered, so the view stays inside it: current ending
  // at 10 with next starting at 12 gives text[10, 12), and ending at 12 with next starting at 10
  // gives the same.
  const std::size_t a = std::min(current.endIndex(), context.text.size());
  const std::size_t b = std::min(next.index, context.text.size());
  return context.text.substr(std::min(a, b), std::max(a, b) - std::min(a, b));
}

// The merged text of two results: the first, the text between and the second.
// Results that overlap (a zone appended to one may reach into the next) take
// the input from the first start to the last end, so the text stays the input
// at the merged span.
std::u16string joined(const ParsingContext& context, const ParsingResult& first, std::u16string_view between,
                      const ParsingResult& second) {
  // Results that lie apart join their own texts around between; overlapping ones read the input
  // instead, since concatenating would repeat the overlapped units.
  if (second.index >= first.endIndex()) return first.text + std::u16string(between) + second.text;
  const std::size_t from = std::min(first.index, context.text.size());
  const std::size_t to = std::clamp(std::max(first.endIndex(), second.endIndex()), from, context.text.size());
  return std::u16string(context.text.substr(from, to - from));
}

// Folds the list left to right: current accumulates merges, and each merged result is tested again
// against the following one, so a run of three results can end as one.
class MergingRefiner : public Refiner {
 public:
  std::vector<ParsingResult> refine(const ParsingContext& context, std::vector<ParsingResult> results) const final {
    if (results.size() < 2) return results;
    std::vector<ParsingResult> merged;
    ParsingResult current = std::move(results[0]);
    for (std::size_t i = 1; i < results.size(); ++i) {
      ParsingResult& next = results[i];
      // between is measured from the accumulated current's end, which an earlier merge may have
      // moved.
      const std::u16string_view between = textBetween(context, current, next);
      if (shouldMergeResults(between, current, next)) {
        // mergeResults may modify or move from current and next; current is reassigned at once,
        // and next is not read again.
        current = mergeResults(context, between, current, next);
      } else {
        merged.push_back(std::move(current));
        current = std::move(next);
      }
    }
    merged.push_back(std::move(current));
    return merged;
  }

 protected:
  virtual bool shouldMergeResults(std::u16string_view between, const ParsingResult& current,
                                  const ParsingResult& next) const = 0;
  virtual ParsingResult mergeResults(const ParsingContext& context, std::u16string_view between, ParsingResult& current,
                                     ParsingResult& next) const = 0;
};

bool startsWithSign(std::u16string_view text) { return !text.empty() && (text[0] == u'+' || text[0] == u'-'); }

bool isBlankText(std::u16string_view text) { return trimmed(text).empty(); }

// Same zone, with instant as the new reference time.
ReferenceWithTimezone referenceAt(const ReferenceWithTimezone& base, ChronoDateTime instant) {
  return ReferenceWithTimezone{instant, std::nullopt, base.zone};
}

class ENMergeRelativeAfterDateRefiner final : public MergingRefiner {
 protected:
  bool shouldMergeResults(std::u16string_view between, const ParsingResult&, const ParsingResult& next) const override {
    // Merges a result with a following one whose text starts with a sign, when only blanks
    // separate them.
    return isBlankText(between) && startsWithSign(next.text);
  }

  ParsingResult mergeResults(const ParsingContext& context, std::u16string_view between, ParsingResult& current,
                            ParsingResult& next) const override {
    TimeSpan span = parseTimeUnits(next.text);
    // A leading minus reverses the parsed span, so the result lands before the first date instead
    // of after it.
    if (next.text.starts_with(u"-")) span = reverseDuration(span);
    // The span is applied from the first result's start date, not from the parse reference.
    const ReferenceWithTimezone reference = referenceAt(current.reference, current.start.date());
    return ParsingResult(current.reference, current.index, joined(context, current, between, next),
                         ParsingComponents::createRelativeFromReference(reference, span));
  }
};

class ENMergeRelativeFollowByDateRefiner final : public MergingRefiner {
 protected:
  static bool impliesEarlier(std::u16string_view text) {
    // Matches text ending in blanks followed by "before" or "from"; "3 days before" qualifies, but
    // "before" alone does not, as at least one blank must precede the word.
    static const Regex earlier(u"\\s+(before|from)$");
    return earlier.test(text);
  }
  static bool impliesLater(std::u16string_view text) {
    static const Regex later(u"\\s+(after|since)$");
    return later.test(text);
  }

  bool shouldMergeResults(std::u16string_view between, const ParsingResult& current,
                          const ParsingResult& next) const override {
    if (!isBlankText(between)) return false;
    if (!impliesEarlier(current.text) && !impliesLater(current.text)) return false;
    const ParsingComponents& date = next.start;
    // The following date needs a day, a month and a year, stated or implied.
    return date.get(Component::day) && date.get(Component::month) && date.get(Component::year);
  }

  ParsingResult mergeResults(const ParsingContext& context, std::u16string_view between, ParsingResult& current,
                            ParsingResult& next) const override {
    TimeSpan span = parseTimeUnits(current.text);
    if (impliesEarlier(current.text)) span = reverseDuration(span);
    const ReferenceWithTimezone reference = referenceAt(next.reference, next.start.date());
    // Counts from the following date's start and keeps its reference, but the merged span starts
    // where the relative text did.
    return ParsingResult(next.reference, current.index, joined(context, current, between, next),
                         ParsingComponents::createRelativeFromReference(reference, span));
  }
};

class MergeWeekdayComponentRefiner final : public MergingRefiner {
 protected:
  bool shouldMergeResults(std::u16string_view between, const ParsingResult& current,
                          const ParsingResult& next) const override {
    // Accepts empty text, blanks, or one comma followed by blanks, as in "Monday, Jan 10".
    static const Regex commaOrBlank(u"^,?\\s*$");
    return current.start.isOnlyWeekdayComponent() && !current.start.isCertain(Component::hour) &&
           next.start.isCertain(Component::day) && commaOrBlank.test(between);
  }

  ParsingResult mergeResults(const ParsingContext& context, std::u16string_view between, ParsingResult& current,
                            ParsingResult& next) const override {
    // Starts from a copy of the dated result and states the weekday from the first result on both
    // ends; the date's day and month stay as they were.
    ParsingResult merged = next.clone();
    merged.index = current.index;
    merged.text = joined(context, current, between, next);
    const int weekday = current.start.get(Component::weekday).value_or(0);
    merged.start.assign(Component::weekday, weekday);
    if (merged.end) merged.end->assign(Component::weekday, weekday);
    return merged;
  }
};

// Copies the time's fields onto a clone of the date. A certain hour makes hour and minute certain,
// and second and millisecond follow the time's own certainty; an uncertain hour makes every time
// field only implied. Fields the time lacks keep the date's values.
ParsingComponents mergeDateTimeComponent(const ParsingComponents& date, const ParsingComponents& time) {
  ParsingComponents merged = date.clone();
  const auto copy = [&](Component component, bool certain) {
    if (const auto value = time.get(component)) {
      if (certain) merged.assign(component, *value);
      else merged.imply(component, *value);
    }
  };
  const bool hourCertain = time.isCertain(Component::hour);
  if (hourCertain) {
    copy(Component::hour, true);
    copy(Component::minute, true);
    if (time.isCertain(Component::second)) {
      copy(Component::second, true);
      copy(Component::millisecond, time.isCertain(Component::millisecond));
    } else {
      copy(Component::second, false);
      copy(Component::millisecond, false);
    }
  } else {
    copy(Component::hour, false);
    copy(Component::minute, false);
    copy(Component::second, false);
    copy(Component::millisecond, false);
  }
  // A timezone offset is carried over only when the time states it.
  if (time.isCertain(Component::timezoneOffset)) copy(Component::timezoneOffset, true);

  // The date keeps its own meridiem when it has one that is certain or is tagged with a
  // "casualReference/" prefix, unless the time states a meridiem.
  const bool dateKeepsMeridiem = date.get(Component::meridiem) &&
                                 (date.isCertain(Component::meridiem) || date.hasTagStartingWith("casualReference/"));
  if (time.isCertain(Component::meridiem)) {
    copy(Component::meridiem, true);
  } else if (!dateKeepsMeridiem) {
    copy(Component::meridiem, false);
  }
  const auto meridiem = merged.get(Component::meridiem);
  const auto hour = merged.get(Component::hour);
  // A meridiem value of 1 with an hour under 12 adds 12 and keeps the hour's certainty: 3 becomes
  // 15.
  if (meridiem == 1 && hour && *hour < 12) {
    if (hourCertain) merged.assign(Component::hour, *hour + 12);
    else merged.imply(Component::hour, *hour + 12);
  }
  // Tags from both sources are kept.
  merged.addTags(date.tags());
  merged.addTags(time.tags());
  return merged;
}

ParsingResult mergeDateTimeResult(const ParsingResult& date, const ParsingResult& time) {
  ParsingResult merged = date.clone();
  merged.start = mergeDateTimeComponent(date.start, time.start);
  // An end exists if either side has one; the side without an end lends its start.
  if (date.end || time.end) {
    ParsingComponents end = mergeDateTimeComponent(date.end ? *date.end : date.start, time.end ? *time.end : time.start);
    // Only when the date gave no end does an end before the start move one day on: "Jan 10 10pm to
    // 1am" gets an end of Jan 11 1am, assigned if the day is certain and implied otherwise.
    if (!date.end && end.date() < merged.start.date()) {
      const ChronoDateTime nextDay = plusMilliseconds(end.date(), 86'400'000);
      if (end.isCertain(Component::day)) assignSimilarDate(end, nextDay);
      else implySimilarDate(end, nextDay);
    }
    merged.end = std::move(end);
  }
  return merged;
}

class ENMergeDateTimeRefiner final : public MergingRefiner {
 protected:
  bool shouldMergeResults(std::u16string_view between, const ParsingResult& current,
                          const ParsingResult& next) const override {
    // Between may be empty, blanks, or one of T, at, after, before, on, of, a comma or a hyphen,
    // with blanks around it.
    static const Regex patternBetween(u"^\\s*(T|at|after|before|on|of|,|-)?\\s*$");
    const bool dateThenTime = current.start.isOnlyDate() && next.start.isOnlyTime();
    const bool timeThenDate = next.start.isOnlyDate() && current.start.isOnlyTime();
    // Merges only a date-only result next to a time-only one, in either order.
    return (dateThenTime || timeThenDate) && patternBetween.test(between);
  }

  ParsingResult mergeResults(const ParsingContext& context, std::u16string_view between, ParsingResult& current,
                            ParsingResult& next) const override {
    // The date side always goes first to mergeDateTimeResult, whatever the text order; index and
    // text follow the text order.
    ParsingResult merged = current.start.isOnlyDate() ? mergeDateTimeResult(current, next)
                                                       : mergeDateTimeResult(next, current);
    merged.index = current.index;
    merged.text = joined(context, current, between, next);
    return merged;
  }
};

class ENMergeDateRangeRefiner final : public MergingRefiner {
 protected:
  bool shouldMergeResults(std::u16string_view between, const ParsingResult& current,
                          const ParsingResult& next) const override {
    // Between must be one of to, a hyphen, an en dash, until, through or till, with optional
    // blanks, and neither side may already be a range.
    static const Regex patternBetween(u"^\\s*(to|-|\u2013|until|through|till)\\s*$");
    return !current.end && !next.end && patternBetween.test(between);
  }

  ParsingResult mergeResults(const ParsingContext& context, std::u16string_view between, ParsingResult& from,
                            ParsingResult& to) const override {
    // Unless either side is a bare weekday, each date lends the other the stated components it
    // lacks, as implied values; e.g. a year stated only in the second date is implied into the
    // first.
    if (!from.start.isOnlyWeekdayComponent() && !to.start.isOnlyWeekdayComponent()) {
      fillUncertain(from.start, to.start);
      fillUncertain(to.start, from.start);
    }
    // A range whose start is after its end is repaired by the first rule that fits: push a bare
    // weekday end on a week, pull a bare weekday start back a week, move an end with an unknown
    // year on a year, or move a start back a year; otherwise swap them. E.g. Friday 12 to Monday 8
    // moves the end to Monday 15.
    if (from.start.date() > to.start.date()) {
      const ChronoDateTime fromDate = from.start.date();
      const ChronoDateTime toDate = to.start.date();
      if (to.start.isOnlyWeekdayComponent() && addDuration(toDate, {{"day", 7}}) > fromDate) {
        implySimilarDate(to.start, addDuration(toDate, {{"day", 7}}));
      } else if (from.start.isOnlyWeekdayComponent() && addDuration(fromDate, {{"day", -7}}) < toDate) {
        implySimilarDate(from.start, addDuration(fromDate, {{"day", -7}}));
      } else if (to.start.isDateWithUnknownYear() && addDuration(toDate, {{"year", 1}}) > fromDate) {
        to.start.imply(Component::year, static_cast<int>(fieldsOf(addDuration(toDate, {{"year", 1}})).year));
      } else if (from.start.isDateWithUnknownYear() && addDuration(fromDate, {{"year", -1}}) < toDate) {
        from.start.imply(Component::year, static_cast<int>(fieldsOf(addDuration(fromDate, {{"year", -1}})).year));
      } else {
        // After the swap, from holds the earlier date, and the merged result copies it.
        std::swap(from, to);
      }
    }
    ParsingResult merged = from.clone();
    merged.start = from.start;
    merged.end = to.start;
    // Index and text follow the text order, which a swap may have reversed.
    const ParsingResult& earlier = from.index <= to.index ? from : to;
    const ParsingResult& later = from.index <= to.index ? to : from;
    merged.index = earlier.index;
    merged.text = joined(context, earlier, between, later);
    return merged;
  }

 private:
  // Components stated in one date and not in the other fill the other in.
  static void fillUncertain(ParsingComponents& target, const ParsingComponents& source) {
    // Only the source's certain components are copied, and only where the target's own component
    // is not certain.
    for (const Component component : source.getCertainComponents()) {
      if (!target.isCertain(component)) {
        if (const auto value = source.get(component)) target.imply(component, *value);
      }
    }
  }
};

}  // namespace

// Each factory call makes a new refiner; these refiner classes have no fields, so one instance can
// serve any number of parses.
std::shared_ptr<const Refiner> makeENMergeRelativeAfterDateRefiner() {
  return std::make_shared<ENMergeRelativeAfterDateRefiner>();
}
std::shared_ptr<const Refiner> makeENMergeRelativeFollowByDateRefiner() {
  return std::make_shared<ENMergeRelativeFollowByDateRefiner>();
}
std::shared_ptr<const Refiner> makeMergeWeekdayComponentRefiner() {
  return std::make_shared<MergeWeekdayComponentRefiner>();
}
std::shared_ptr<const Refiner> makeENMergeDateTimeRefiner() { return std::make_shared<ENMergeDateTimeRefiner>(); }
std::shared_ptr<const Refiner> makeENMergeDateRangeRefiner() { return std::make_shared<ENMergeDateRangeRefiner>(); }

}  // namespace velmo::chrono_detail
