/*
 * Reads typed values out of a result row by column name. A row holds a shared list of column names
 * and its own values in the same order, so a lookup is a linear search over the names whose
 * position indexes the values. The optional readers return nullopt for NULL and throw StateError
 * for an unknown column or a value of the wrong kind, and the plain readers also throw for NULL.
 * Integer reads accept a whole real within the int64 range, and text reads accept an integer
 * written out in decimal.
 */
#include "velmo/local_db/sql_value.h"

#include <algorithm>
#include <cmath>

#include "velmo/base/errors.h"

namespace velmo {

std::int64_t integerFromReal(double value, std::string_view column) {
  // 2^63 is exact as a double; every whole double below it fits.
  constexpr double kLimit = 9223372036854775808.0;
  // Rejects NaN, infinities and anything outside [-2^63, 2^63), then any value with a fraction:
  // 3.0 gives 3, while 3.5 throws.
  if (!std::isfinite(value) || value < -kLimit || value >= kLimit) {
    throw FormatError("Column " + std::string(column) + " holds " + std::to_string(value) +
                      ", which is out of range for an integer.");
  }
  if (std::trunc(value) != value) {
    throw FormatError("Column " + std::string(column) + " holds " + std::to_string(value) +
                      ", which is not a whole number.");
  }
  return static_cast<std::int64_t>(value);
}

const SqlValue* SqlRow::find(std::string_view name) const {
  const auto& all = *names_;
  const auto found = std::find(all.begin(), all.end(), name);
  return found == all.end() ? nullptr : &values_[static_cast<std::size_t>(found - all.begin())];
}

const SqlValue& SqlRow::at(std::string_view name) const {
  if (const SqlValue* value = find(name)) return *value;
  throw StateError("The result row has no column " + std::string(name) + ".");
}

std::optional<std::string> SqlRow::optionalText(std::string_view name) const {
  const SqlValue& value = at(name);
  if (value.isNull()) return std::nullopt;
  if (const auto* text = value.text()) return *text;
  // An integer column read as text comes back in decimal, so 42 gives "42"; reals and blobs are
  // refused.
  if (const auto number = value.integer()) return std::to_string(*number);
  throw StateError("Column " + std::string(name) + " does not hold text.");
}

std::string SqlRow::text(std::string_view name) const {
  auto value = optionalText(name);
  if (!value) throw StateError("Column " + std::string(name) + " is NULL.");
  return *value;
}

std::optional<std::int64_t> SqlRow::optionalInteger(std::string_view name) const {
  const SqlValue& value = at(name);
  if (value.isNull()) return std::nullopt;
  if (const auto number = value.integer()) return *number;
  if (const auto real = value.real()) return integerFromReal(*real, name);
  throw StateError("Column " + std::string(name) + " does not hold an integer.");
}

std::int64_t SqlRow::integer(std::string_view name) const {
  auto value = optionalInteger(name);
  if (!value) throw StateError("Column " + std::string(name) + " is NULL.");
  return *value;
}

}  // namespace velmo
