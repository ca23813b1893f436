// libFuzzer target: any text, as UTF-8 or as raw UTF-16 code units (unpaired
// surrogates included), must parse without a crash, a sanitizer finding or a
// hang, and every match must be a span of the input whose text it holds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chrono_regex.h"
#include "velmo/chrono/chrono_parser.h"

namespace {

using velmo::ChronoDateTime;

[[noreturn]] void fail(const char* what, const std::u16string& text) {
  std::fprintf(stderr, "chrono fuzz: %s in \"%s\"\n", what, velmo::toUtf8(text).c_str());
  std::abort();
}

std::u16string textOf(const std::uint8_t* data, std::size_t size) {
  if (size % 2 == 1) {  // odd sizes are read as UTF-8
    return velmo::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  return text;
}

bool inCalendar(ChronoDateTime date) {
  return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(date)).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const velmo::ChronoParser parser;
  static const velmo::ChronoZone zone = velmo::ChronoZone::fixed(60);
  // A reference that moves with the input's size, across months and hours.
  const ChronoDateTime reference{std::chrono::milliseconds{1'704'897'000'000LL + static_cast<long long>(size) * 7'777'777LL}};
  const std::u16string text = textOf(data, size);
  for (const velmo::ChronoMatch& match : parser.parse(text, reference, zone)) {
    if (match.start < 0 || match.end < match.start || static_cast<std::size_t>(match.end) > text.size()) {
      fail("span outside the input", text);
    }
    const auto start = static_cast<std::size_t>(match.start);
    if (text.compare(start, static_cast<std::size_t>(match.end) - start, match.text) != 0) {
      fail("match text differs from its span", text);
    }
    if (!inCalendar(match.date) || (match.endDate && !inCalendar(*match.endDate))) fail("date outside the calendar", text);
  }
  return 0;
}
