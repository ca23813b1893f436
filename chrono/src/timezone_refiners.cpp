// Time zones written after a result: offsets ("UTC+2", "-0500") and
// abbreviations ("EST", "(PT)").
#include <algorithm>
#include <string_view>

#include "date_calculations.h"
#include "refiners.h"
#include "vocabulary.h"

namespace velmo::chrono_detail {
namespace {

using DstRule = ChronoDateTime (*)(int year);

// Builds a date at a whole hour with minutes, seconds and milliseconds set to zero; the DST rules
// below use it for their switch instants.
ChronoDateTime dateAt(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour) {
  return makeDateTime({year, month, day, hour, 0, 0, 0});
}

// The day of the n-th Sunday of the month, at 02:00.
ChronoDateTime getNthWeekdayOfMonth(int year, int month, int n) {
  const int firstWeekday = weekdayOf(dateAt(year, month, 1, 0));
  // The first Sunday falls on day 1 + (7 − firstWeekday) % 7: with the 1st on a Friday (5) that is
  // the 3rd, and n = 2 adds a week, giving the 10th. A month that starts on a Sunday gives (7 − 0)
  // % 7 = 0, so the 1st itself counts.
  return dateAt(year, month, 1 + (7 - firstWeekday) % 7 + 7 * (n - 1), 2);
}

// The last Sunday of the month, at the hour.
ChronoDateTime getLastWeekdayOfMonth(int year, int month, int hour) {
  const ChronoDateTime firstOfNext = dateAt(year, month + 1, 1, 12);
  const int weekday = weekdayOf(firstOfNext);
  // Stepping back 1 to 7 days from the 1st of the next month always lands on the last Sunday of
  // this month. A Monday (1) goes back one day. A 1st that is itself a Sunday goes back a whole
  // week, because that Sunday belongs to the next month.
  const int back = weekday == 0 ? 7 : weekday;
  // back is widened to 64 bits before it is multiplied by the day length in milliseconds.
  const DateTimeFields sunday = fieldsOf(plusMilliseconds(firstOfNext, -std::int64_t{back} * 86'400'000));
  return dateAt(sunday.year, sunday.month, sunday.day, hour);
}

// The US rules run from the second Sunday of March to the first Sunday of November, both at 02:00.
// The CET rules run from the last Sunday of March at 02:00 to the last Sunday of October at 03:00.
ChronoDateTime usDstStart(int year) { return getNthWeekdayOfMonth(year, 3, 2); }
ChronoDateTime usDstEnd(int year) { return getNthWeekdayOfMonth(year, 11, 1); }
ChronoDateTime cetDstStart(int year) { return getLastWeekdayOfMonth(year, 3, 2); }
ChronoDateTime cetDstEnd(int year) { return getLastWeekdayOfMonth(year, 10, 3); }

// Offsets in minutes east of UTC for an abbreviation whose offset depends on the date.
// toTimezoneOffset picks one by comparing the date with dstStart and dstEnd for that date's own
// year.
struct AmbiguousTimezoneConfiguration {
  int timezoneOffsetDuringDst;
  int timezoneOffsetNonDst;
  DstRule dstStart;
  DstRule dstEnd;
};

struct TimezoneEntry {
  std::u16string_view abbreviation;
  int offset;  // minutes east of UTC; unused when ambiguous
  const AmbiguousTimezoneConfiguration* ambiguous = nullptr;
};

// For example, kET is −240 (UTC−4) during DST and −300 (UTC−5) otherwise.
constexpr AmbiguousTimezoneConfiguration kCET{120, 60, cetDstStart, cetDstEnd};
constexpr AmbiguousTimezoneConfiguration kCT{-300, -360, usDstStart, usDstEnd};
constexpr AmbiguousTimezoneConfiguration kET{-240, -300, usDstStart, usDstEnd};
constexpr AmbiguousTimezoneConfiguration kMT{-360, -420, usDstStart, usDstEnd};
constexpr AmbiguousTimezoneConfiguration kPT{-420, -480, usDstStart, usDstEnd};

// toTimezoneOffset matches keys exactly and case-sensitively with a linear scan, so the first
// entry with a given key wins. The five entries that carry an ambiguous pointer hold offset 0, and
// that value is never read.
constexpr TimezoneEntry TIMEZONE_ABBR_MAP[] = {
    {u"ACDT", 630},   {u"ACST", 570},  {u"ADT", -180},   {u"AEDT", 660},   {u"AEST", 600},  {u"AFT", 270},
    {u"AKDT", -480},  {u"AKST", -540}, {u"ALMT", 360},   {u"AMST", -180},  {u"AMT", -240},  {u"ANAST", 720},
    {u"ANAT", 720},   {u"AQTT", 300},  {u"ART", -180},   {u"AST", -240},   {u"AWDT", 540},  {u"AWST", 480},
    {u"AZOST", 0},    {u"AZOT", -60},  {u"AZST", 300},   {u"AZT", 240},    {u"BNT", 480},   {u"BOT", -240},
    {u"BRST", -120},  {u"BRT", -180},  {u"BST", 60},     {u"BTT", 360},    {u"CAST", 480},  {u"CAT", 120},
    {u"CCT", 390},    {u"CDT", -300},  {u"CEST", 120},   {u"CET", 0, &kCET}, {u"CHADT", 825}, {u"CHAST", 765},
    {u"CKT", -600},   {u"CLST", -180}, {u"CLT", -240},   {u"COT", -300},   {u"CST", -360},  {u"CT", 0, &kCT},
    {u"CVT", -60},    {u"CXT", 420},   {u"ChST", 600},   {u"DAVT", 420},   {u"EASST", -300}, {u"EAST", -360},
    {u"EAT", 180},    {u"ECT", -300},  {u"EDT", -240},   {u"EEST", 180},   {u"EET", 120},   {u"EGST", 0},
    {u"EGT", -60},    {u"EST", -300},  {u"ET", 0, &kET}, {u"FJST", 780},   {u"FJT", 720},   {u"FKST", -180},
    {u"FKT", -240},   {u"FNT", -120},  {u"GALT", -360},  {u"GAMT", -540},  {u"GET", 240},   {u"GFT", -180},
    {u"GILT", 720},   {u"GMT", 0},     {u"GST", 240},    {u"GYT", -240},   {u"HAA", -180},  {u"HAC", -300},
    {u"HADT", -540},  {u"HAE", -240},  {u"HAP", -420},   {u"HAR", -360},   {u"HAST", -600}, {u"HAT", -90},
    {u"HAY", -480},   {u"HKT", 480},   {u"HLV", -210},   {u"HNA", -240},   {u"HNC", -360},  {u"HNE", -300},
    {u"HNP", -480},   {u"HNR", -420},  {u"HNT", -150},   {u"HNY", -540},   {u"HOVT", 420},  {u"ICT", 420},
    {u"IDT", 180},    {u"IOT", 360},   {u"IRDT", 270},   {u"IRKST", 540},  {u"IRKT", 540},  {u"IRST", 210},
    {u"IST", 330},    {u"JST", 540},   {u"KGT", 360},    {u"KRAST", 480},  {u"KRAT", 480},  {u"KST", 540},
    {u"KUYT", 240},   {u"LHDT", 660},  {u"LHST", 630},   {u"LINT", 840},   {u"MAGST", 720}, {u"MAGT", 720},
    {u"MART", -510},  {u"MAWT", 300},  {u"MDT", -360},   {u"MESZ", 120},   {u"MEZ", 60},    {u"MHT", 720},
    {u"MMT", 390},    {u"MSD", 240},   {u"MSK", 180},    {u"MST", -420},   {u"MT", 0, &kMT}, {u"MUT", 240},
    {u"MVT", 300},    {u"MYT", 480},   {u"NCT", 660},    {u"NDT", -90},    {u"NFT", 690},   {u"NOVST", 420},
    {u"NOVT", 360},   {u"NPT", 345},   {u"NST", -150},   {u"NUT", -660},   {u"NZDT", 780},  {u"NZST", 720},
    {u"OMSST", 420},  {u"OMST", 420},  {u"PDT", -420},   {u"PET", -300},   {u"PETST", 720}, {u"PETT", 720},
    {u"PGT", 600},    {u"PHOT", 780},  {u"PHT", 480},    {u"PKT", 300},    {u"PMDT", -120}, {u"PMST", -180},
    {u"PONT", 660},   {u"PST", -480},  {u"PT", 0, &kPT}, {u"PWT", 540},    {u"PYST", -180}, {u"PYT", -240},
    {u"RET", 240},    {u"SAMT", 240},  {u"SAST", 120},   {u"SBT", 660},    {u"SCT", 240},   {u"SGT", 480},
    {u"SRT", -180},   {u"SST", -660},  {u"TAHT", -600},  {u"TFT", 300},    {u"TJT", 300},   {u"TKT", 780},
    {u"TLT", 540},    {u"TMT", 300},   {u"TVT", 720},    {u"ULAT", 480},   {u"UTC", 0},     {u"UYST", -120},
    {u"UYT", -180},   {u"UZT", 300},   {u"VET", -210},   {u"VLAST", 660},  {u"VLAT", 660},  {u"VUT", 660},
    {u"WAST", 120},   {u"WAT", 60},    {u"WEST", 60},    {u"WESZ", 60},    {u"WET", 0},     {u"WEZ", 0},
    {u"WFT", 720},    {u"WGST", -120}, {u"WGT", -180},   {u"WIB", 420},    {u"WIT", 540},   {u"WITA", 480},
    {u"WST", 780},    {u"WT", 0},      {u"YAKST", 600},  {u"YAKT", 600},   {u"YAPT", 600},  {u"YEKST", 360},
    {u"YEKT", 360}};
// The build fails if an entry is added or dropped without this count being updated.
static_assert(std::size(TIMEZONE_ABBR_MAP) == 193);

// Raises ASCII a–z and maps the units 0x017f and 0x212a to S and K; every other unit is kept, so
// the length never changes.
std::u16string upper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& unit : out) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
    else if (unit == 0x017f) unit = u'S';
    else if (unit == 0x212a) unit = u'K';
  }
  return out;
}

std::u16string_view textAfter(const ParsingContext& context, const ParsingResult& result) {
  // The clamp keeps substr from throwing when a result's end index lies past the text; such a
  // result then sees an empty tail.
  return context.text.substr(std::min(result.endIndex(), context.text.size()));
}

// Reads a numeric offset written right after a result, such as "UTC+2", "+05:30" or "(GMT-0500)".
// A sign is required, and the GMT/UTC prefix is optional.
class ExtractTimezoneOffsetRefiner final : public Refiner {
 public:
  std::vector<ParsingResult> refine(const ParsingContext& context, std::vector<ParsingResult> results) const override {
    static const Regex timezoneOffsetPattern(u"^\\s*(?:\\(?(?:GMT|UTC)\\s?)?([+-])(\\d{1,2})(?::?(\\d{2}))?\\)?");
    for (ParsingResult& result : results) {
      // An offset that is already certain is never overwritten by this refiner.
      if (result.start.isCertain(Component::timezoneOffset)) continue;
      const auto match = timezoneOffsetPattern.search(textAfter(context, result));
      if (!match) continue;
      const int hours = parseInteger(match->group(2).value_or(u"")).value_or(0);
      const int minutes = match->group(3) ? parseInteger(*match->group(3)).value_or(0) : 0;
      // "+2" gives 120. In "-0500" the greedy hour group takes "05" and the minutes "00", giving
      // 300, which is then negated to −300. "+5:30" gives 330.
      int offset = hours * 60 + minutes;
      // Anything over 14 hours (840 minutes) is skipped, so a trailing "+2345" (23 h 45 min =
      // 1425) is not taken as an offset.
      if (offset > 14 * 60) continue;
      if (match->group(1) == u"-") offset = -offset;
      // The end of a range gets the same offset, so both ends are shifted alike.
      if (result.end) result.end->assign(Component::timezoneOffset, offset);
      result.start.assign(Component::timezoneOffset, offset);
      // The matched text, including its leading spaces, is appended so the result's text covers
      // the offset.
      result.text += *match->group(0);
    }
    return results;
  }
};

class ExtractTimezoneAbbrRefiner final : public Refiner {
 public:
  std::vector<ParsingResult> refine(const ParsingContext& context, std::vector<ParsingResult> results) const override {
    // Takes 2–4 letters, optionally after a comma or inside parentheses. The lookahead forbids a
    // following word character, so "ESTATE" yields no match.
    static const Regex namePattern(u"^\\s*,?\\s*\\(?([A-Z]{2,4})\\)?(?=\\W|$)");
    for (ParsingResult& result : results) {
      const auto match = namePattern.search(textAfter(context, result));
      if (!match) continue;
      const std::u16string_view written = match->group(1).value_or(u"");
      // capitals is false when the written abbreviation has any lower-case letter. The checks
      // below then treat it as weaker evidence.
      const bool capitals = upper(written) == written;
      // The result's own start date is passed so that ambiguous names such as ET resolve to their
      // DST or standard offset for that day.
      const std::optional<int> offset = toTimezoneOffset(upper(written), result.start.date());
      if (!offset) continue;
      ParsingComponents& start = result.start;
      const std::optional<int> current = start.get(Component::timezoneOffset);
      // A differing existing offset blocks the abbreviation if that offset is certain or the
      // abbreviation is not all capitals. An implied offset can therefore be overridden only by a
      // capitalised one.
      if (current && *current != *offset && (start.isCertain(Component::timezoneOffset) || !capitals)) continue;
      const bool statesTime = start.isCertain(Component::hour) || start.isCertain(Component::minute) ||
                              start.isCertain(Component::second);
      // "tomorrow pt" is skipped, while "5pm pt" and "tomorrow PT" are accepted.
      if (!statesTime && !capitals) continue;
      // The text is appended even when a certain offset already equals this one. In that case the
      // assignments below change nothing.
      result.text += *match->group(0);
      if (!start.isCertain(Component::timezoneOffset)) start.assign(Component::timezoneOffset, *offset);
      if (result.end && !result.end->isCertain(Component::timezoneOffset)) {
        result.end->assign(Component::timezoneOffset, *offset);
      }
    }
    return results;
  }
};

}  // namespace

std::optional<int> toTimezoneOffset(std::u16string_view abbreviation, ChronoDateTime date) {
  const auto entry = std::find_if(std::begin(TIMEZONE_ABBR_MAP), std::end(TIMEZONE_ABBR_MAP),
                                  [&](const TimezoneEntry& e) { return e.abbreviation == abbreviation; });
  if (entry == std::end(TIMEZONE_ABBR_MAP)) return std::nullopt;
  if (entry->ambiguous == nullptr) return entry->offset;
  const AmbiguousTimezoneConfiguration& rules = *entry->ambiguous;
  const int year = static_cast<int>(fieldsOf(date).year);
  // The start instant itself is outside DST and the end instant is inside it. ET on 2024-07-01
  // lies after March 10 and before November 3, giving −240; on 2024-01-10 it gives −300.
  const bool duringDst = date > rules.dstStart(year) && date <= rules.dstEnd(year);
  return duringDst ? rules.timezoneOffsetDuringDst : rules.timezoneOffsetNonDst;
}

// Each call returns a new refiner. The compiled patterns are function-local statics shared by all
// instances.
std::shared_ptr<const Refiner> makeExtractTimezoneOffsetRefiner() {
  return std::make_shared<ExtractTimezoneOffsetRefiner>();
}
std::shared_ptr<const Refiner> makeExtractTimezoneAbbrRefiner() {
  return std::make_shared<ExtractTimezoneAbbrRefiner>();
}

}  // namespace velmo::chrono_detail
