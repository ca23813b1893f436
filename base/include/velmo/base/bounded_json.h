#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmo {

// How much JSON from outside (a reply, a replicated document) is read at all.
// Parsing itself is iterative, but copying, comparing and writing a value
// recurse once per level: a deep document must be refused before any of that.
struct JsonLimits {
  std::size_t maxBytes = std::size_t{1} << 20;
  std::size_t maxDepth = 64;
};

// The parsed value, or none when the text is longer or nested deeper than the
// limits, or is not JSON. Never throws for what the text holds.
template <class Json = nlohmann::json>
std::optional<Json> parseBoundedJson(std::string_view text, JsonLimits limits = {}) {
  if (text.size() > limits.maxBytes) return std::nullopt;
  bool tooDeep = false;
  const typename Json::parser_callback_t keepShallow = [&](int depth, typename Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      // Nothing of a value that is too deep is kept; the parse only reads on.
      if (static_cast<std::size_t>(depth) >= limits.maxDepth) tooDeep = true;
    }
    return !tooDeep;
  };
  Json parsed = Json::parse(text, keepShallow, /*allow_exceptions=*/false);
  if (tooDeep || parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// The JSON number as a whole number within [least, most], or none for any
// other value. Floating-point numbers are truncated towards zero and must be
// finite; the range is checked before any conversion.
template <class Json>
std::optional<std::int64_t> boundedInteger(const Json& value, std::int64_t least, std::int64_t most) {
  if (value.is_number_unsigned()) {
    const auto number = value.template get<std::uint64_t>();
    if (most < 0 || number > static_cast<std::uint64_t>(most)) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(number);
    return whole < least ? std::nullopt : std::optional(whole);
  }
  if (value.is_number_integer()) {
    const auto number = value.template get<std::int64_t>();
    return number < least || number > most ? std::nullopt : std::optional(number);
  }
  if (value.is_number_float()) {
    const double number = std::trunc(value.template get<double>());
    if (!std::isfinite(number) || number < static_cast<double>(least) || number > static_cast<double>(most)) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

}  // namespace velmo
