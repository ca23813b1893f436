#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmo {

using Blob = std::vector<std::uint8_t>;

// One SQLite value: NULL, integer, real, text or blob.
class SqlValue {
 public:
  using Variant = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

  SqlValue() = default;
  SqlValue(std::nullptr_t) {}
  SqlValue(std::nullopt_t) {}
  SqlValue(std::string text) : value_(std::move(text)) {}
  SqlValue(std::string_view text) : value_(std::string(text)) {}
  SqlValue(const char* text) : value_(std::string(text)) {}
  SqlValue(bool flag) : value_(std::int64_t{flag ? 1 : 0}) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  SqlValue(I number) : value_(static_cast<std::int64_t>(number)) {}
  SqlValue(double number) : value_(number) {}
  SqlValue(Blob bytes) : value_(std::move(bytes)) {}
  template <class T>
  SqlValue(const std::optional<T>& optional) {
    if (optional) *this = SqlValue(*optional);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
  std::optional<std::int64_t> integer() const {
    if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
    return std::nullopt;
  }
  std::optional<double> real() const {
    if (const auto* v = std::get_if<double>(&value_)) return *v;
    return std::nullopt;
  }
  std::optional<std::string_view> textView() const {
    if (const auto* v = std::get_if<std::string>(&value_)) return std::string_view(*v);
    return std::nullopt;
  }
  // Pointers into this value, like std::get_if: null when it holds another type.
  const std::string* text() const { return std::get_if<std::string>(&value_); }
  const Blob* blob() const { return std::get_if<Blob>(&value_); }
  std::string* text() { return std::get_if<std::string>(&value_); }
  const Variant& variant() const { return value_; }

  bool operator==(const SqlValue&) const = default;

 private:
  Variant value_;
};

using SqlArgs = std::vector<SqlValue>;

// A REAL read from an INTEGER column (replicated rows may carry one): the
// same number when it is whole and within 64 bits, else a FormatError naming
// `column`. A fraction is refused, not rounded.
std::int64_t integerFromReal(double value, std::string_view column);

// One result row: values by position, with the column names of its statement.
class SqlRow {
 public:
  SqlRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
      : names_(std::move(names)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  const SqlValue& operator[](std::size_t index) const { return values_[index]; }
  SqlValue& operator[](std::size_t index) { return values_[index]; }
  const std::vector<std::string>& names() const { return *names_; }

  // The value under the column name, or nullptr when the row has no such column.
  const SqlValue* find(std::string_view name) const;

  // The value under the column name; throws StateError when there is none.
  const SqlValue& at(std::string_view name) const;

  std::optional<std::string> optionalText(std::string_view name) const;
  std::string text(std::string_view name) const;
  std::optional<std::int64_t> optionalInteger(std::string_view name) const;
  std::int64_t integer(std::string_view name) const;

  bool operator==(const SqlRow& other) const { return names() == other.names() && values_ == other.values_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<SqlValue> values_;
};

using SqlRows = std::vector<SqlRow>;

}  // namespace velmo
