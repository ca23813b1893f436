/*
 * Picks the first day of the week as 1 for Monday, 6 for Saturday or 7 for Sunday: an explicit
 * setting wins, then the host's value, then tables looked up by the locale's region.
 * OsFirstWeekday asks the host over a method channel in refresh, keeps only values from 1 to 7,
 * and treats any failure as no value.
 */
#include "velmo/app_core/first_weekday.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

#include "velmo/app_core/channel_call.h"

namespace velmo {
namespace {

// Old region codes, each replaced by its current code before the table lookup.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kFormerRegions{{
    {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}}};

constexpr std::array<std::string_view, 56> kSundayRegions{
    "AG", "AS", "BD", "BR", "BS", "BT", "BW", "BZ", "CA", "CN", "CO", "DM", "DO", "ET", "GT", "GU", "HK", "HN", "ID",
    "IL", "IN", "JM", "JP", "KE", "KH", "KR", "LA", "MH", "MM", "MO", "MT", "MX", "MZ", "NI", "NP", "PA", "PE", "PH",
    "PK", "PR", "PT", "PY", "SA", "SG", "SV", "TH", "TT", "TW", "UM", "US", "VE", "VI", "WS", "YE", "ZA", "ZW"};

constexpr std::array<std::string_view, 15> kSaturdayRegions{"AE", "AF", "BH", "DJ", "DZ", "EG", "IQ", "IR",
                                                            "JO", "KW", "LY", "OM", "QA", "SD", "SY"};

// The region of a locale name such as "en_US.UTF-8", "de-DE" or "zh_Hant_TW":
// the first later part of two letters or three digits.
std::string regionOf(std::string_view locale) {
  // Encoding and modifier suffixes after '.' or '@' are dropped first. For example, "zh_Hant_TW"
  // skips "Hant" and returns "TW", while "es_419" returns "419", which no table holds, so the week
  // starts on Monday.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::size_t start = locale.find_first_of("_-");
  while (start != std::string_view::npos) {
    const std::size_t end = locale.find_first_of("_-", start + 1);
    const auto part = locale.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    const bool letters = part.size() == 2 && std::ranges::all_of(part, [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    const bool digits = part.size() == 3 && std::ranges::all_of(part, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (letters || digits) return std::string(part);
    start = end;
  }
  return {};
}

}  // namespace

int firstWeekdayFor(WeekStart weekStart, std::string_view locale, std::optional<int> hostFirstWeekday) {
  if (weekStart == WeekStart::sunday) return 7;
  if (weekStart == WeekStart::monday) return 1;
  // The host value is used as given here; OsFirstWeekday::refresh limits it to 1 through 7.
  if (hostFirstWeekday) return *hostFirstWeekday;

  std::string region = regionOf(locale);
  // Former codes are matched as written, before upper-casing.
  for (const auto& [former, current] : kFormerRegions) {
    if (region == former) region = current;
  }
  // Upper-casing lets "en_us" match "US".
  std::ranges::transform(region, region.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  if (std::ranges::find(kSundayRegions, region) != kSundayRegions.end()) return 7;
  if (std::ranges::find(kSaturdayRegions, region) != kSaturdayRegions.end()) return 6;
  // An unknown or empty region starts the week on Monday.
  return 1;
}

MethodChannelOsFirstWeekdayAdapter::MethodChannelOsFirstWeekdayAdapter(BinaryMessenger& messenger)
    : channel_(messenger, kCalendarChannel) {}

std::optional<int> MethodChannelOsFirstWeekdayAdapter::readFirstWeekday() {
  const StandardValue reply = callHostMethod(channel_, "firstWeekday");
  // A null reply means the host has no value.
  if (reply.isNull()) return std::nullopt;
  const auto* number = reply.get<std::int64_t>();
  if (!number) throw ChannelCallFailure("bad-reply", "Expected an integer weekday.");
  // Values outside the int range read as no value, and refresh later drops anything outside 1
  // through 7.
  if (*number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
  return static_cast<int>(*number);
}

OsFirstWeekday::OsFirstWeekday(OsFirstWeekdayAdapter& adapter) : adapter_(adapter) {}

void OsFirstWeekday::refresh() {
  std::optional<int> value;
  try {
    value = adapter_.readFirstWeekday();
  } catch (const std::exception&) {
    value.reset();  // the week then follows the region tables
  }
  state_ = (value && *value >= 1 && *value <= 7) ? value : std::nullopt;
}

}  // namespace velmo
