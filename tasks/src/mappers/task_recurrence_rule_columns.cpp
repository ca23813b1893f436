/*
 * Encodes a recurrence rule's weekday list and its monthly or yearly patterns as JSON array texts
 * for their columns, and decodes those texts back. Encoding writes only the array that matches the
 * rule's frequency and "[]" for the other two, with object keys in a fixed order. Decoding first
 * parses with size and depth limits, then checks each element. Pattern objects need integer
 * members that fit an int, with weekday optional, while the weekday list drops elements that are
 * not such integers. Failures throw FormatError with a message that names the part.
 */
#include "velmo/tasks/mappers/task_recurrence_rule_columns.h"

#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "velmo/base/bounded_json.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class T, class ToJson>
std::string arrayText(const std::vector<T>& items, ToJson toJson) {
  OrderedJson array = OrderedJson::array();
  for (const auto& item : items) array.push_back(toJson(item));
  return array.dump();
}

OrderedJson patternJson(const TaskRecurrenceMonthlyPattern& pattern) {
  // ordered_json keeps insertion order, so ordinal always comes before weekday; a missing weekday
  // is left out, not written as null.
  OrderedJson object = {{"ordinal", pattern.ordinal}};
  if (pattern.weekday) object["weekday"] = *pattern.weekday;
  return object;
}

OrderedJson patternJson(const TaskRecurrenceYearlyPattern& pattern) {
  OrderedJson object = {{"month", pattern.month}, {"ordinal", pattern.ordinal}};
  if (pattern.weekday) object["weekday"] = *pattern.weekday;
  return object;
}

// The columns arrive in replicated rows: a text too long, too deep or with a
// number no double holds ("1e400") is a format error like any other.
Json parseArray(std::string_view text, std::string_view what) {
  // At most 64 KiB of text and nesting depth 8.
  const auto json = parseBoundedJson(text, {.maxBytes = 64 * 1024, .maxDepth = 8});
  if (!json) throw FormatError("Recurrence " + std::string(what) + " is not readable JSON.");
  if (!json->is_array()) throw FormatError("Recurrence " + std::string(what) + " must be a JSON array.");
  return *json;
}

// A JSON integer that an int holds. 2.0, "2" and true are not integers.
std::optional<int> asInt(const Json& value) {
  constexpr auto low = std::numeric_limits<int>::min();
  constexpr auto high = std::numeric_limits<int>::max();
  // Unsigned is tested first because nlohmann also reports unsigned numbers as integers;
  // 3000000000 is unsigned and above int's maximum, so it gives none.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(high)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= low && number <= high) return static_cast<int>(number);
  }
  return std::nullopt;
}

int integerMember(const Json& value, std::string_view key) {
  if (const auto number = asInt(value)) return *number;
  throw FormatError("Recurrence pattern \"" + std::string(key) + "\" must be an integer.");
}

int requiredMember(const Json& pattern, std::string_view key) {
  const auto found = pattern.find(key);
  // An explicit null counts as missing.
  if (found == pattern.end() || found->is_null()) {
    throw FormatError("Recurrence pattern needs \"" + std::string(key) + "\".");
  }
  return integerMember(*found, key);
}

std::optional<int> optionalMember(const Json& pattern, std::string_view key) {
  const auto found = pattern.find(key);
  if (found == pattern.end() || found->is_null()) return std::nullopt;
  return integerMember(*found, key);
}

const Json& requireObject(const Json& element) {
  if (!element.is_object()) throw FormatError("Recurrence pattern must be an object.");
  return element;
}

}  // namespace

TaskRecurrenceRuleColumns encodeTaskRecurrenceRuleColumns(const TaskRecurrenceRule& rule) {
  const std::string none = "[]";
  // day passes weekdays through as plain ints; pattern lets arrayText pick the monthly or yearly
  // patternJson overload.
  const auto day = [](int weekday) { return weekday; };
  const auto pattern = [](const auto& p) { return patternJson(p); };
  return {
      .daysOfWeek = rule.frequency == TaskRecurrenceFrequency::weekly ? arrayText(rule.daysOfWeek, day) : none,
      .monthlyPatterns =
          rule.frequency == TaskRecurrenceFrequency::monthly ? arrayText(rule.monthlyPatterns, pattern) : none,
      .yearlyPatterns =
          rule.frequency == TaskRecurrenceFrequency::yearly ? arrayText(rule.yearlyPatterns, pattern) : none,
  };
}

std::vector<int> decodeTaskRecurrenceDaysOfWeek(std::string_view json) {
  std::vector<int> days;
  for (const auto& element : parseArray(json, "days")) {
    // Elements that are not int-sized integers are skipped, not refused: [1, "2", 3.0, 4] decodes
    // to 1 and 4.
    if (const auto day = asInt(element)) days.push_back(*day);
  }
  return days;
}

std::vector<TaskRecurrenceMonthlyPattern> decodeTaskRecurrenceMonthlyPatterns(std::string_view json) {
  std::vector<TaskRecurrenceMonthlyPattern> patterns;
  for (const auto& element : parseArray(json, "monthly patterns")) {
    const Json& object = requireObject(element);
    // ordinal is read before weekday, so a pattern wrong in both reports ordinal.
    const int ordinal = requiredMember(object, "ordinal");
    patterns.push_back({.ordinal = ordinal, .weekday = optionalMember(object, "weekday")});
  }
  return patterns;
}

std::vector<TaskRecurrenceYearlyPattern> decodeTaskRecurrenceYearlyPatterns(std::string_view json) {
  std::vector<TaskRecurrenceYearlyPattern> patterns;
  for (const auto& element : parseArray(json, "yearly patterns")) {
    const Json& object = requireObject(element);
    // Yearly patterns check month first, then ordinal, then weekday.
    const int month = requiredMember(object, "month");
    const int ordinal = requiredMember(object, "ordinal");
    patterns.push_back({.ordinal = ordinal, .weekday = optionalMember(object, "weekday"), .month = month});
  }
  return patterns;
}

}  // namespace velmo
