#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

enum class SqlType { text, integer };

// Column kinds. A kind gives the C++ type of the field and the SQL type.
struct Text {
  using Value = std::string;
  static constexpr SqlType sqlType = SqlType::text;
};
struct Integer {
  using Value = std::int64_t;
  static constexpr SqlType sqlType = SqlType::integer;
};
// Stored as 0 or 1 with a CHECK on the column; any non-zero value reads as true.
struct Boolean {
  using Value = bool;
  static constexpr SqlType sqlType = SqlType::integer;
};
// A storage enum held as its stored text, read and written by its converter.
template <StorageEnum E, class Converter = EnumConverterFor<E>>
struct EnumText {
  using Value = E;
  using ConverterType = Converter;
  static constexpr SqlType sqlType = SqlType::text;
};

template <class Kind>
concept ConverterKind = requires { typename Kind::ConverterType; };

// What a column declares besides its kind: nullability, an SQL default and
// constraint texts. A whole constraint stands for everything after the kind,
// nullability included ("NOT NULL REFERENCES tasks(id) ..."); an added one is
// written after the nullability and the default.
struct ColumnSpec {
  bool nullable = false;
  std::string_view defaultSql{};
  std::string_view wholeConstraint{};
  std::string_view addedConstraint{};

  constexpr ColumnSpec withDefault(std::string_view sql) const {
    ColumnSpec copy = *this;
    copy.defaultSql = sql;
    return copy;
  }
  constexpr ColumnSpec withAddedConstraint(std::string_view sql) const {
    ColumnSpec copy = *this;
    copy.addedConstraint = sql;
    return copy;
  }
  constexpr bool requiredOnInsert() const { return !nullable && defaultSql.empty(); }
};

constexpr ColumnSpec notNull() { return ColumnSpec{}; }
constexpr ColumnSpec nullable() { return ColumnSpec{.nullable = true}; }
constexpr ColumnSpec constrained(std::string_view whole, bool isNullable = false) {
  return ColumnSpec{.nullable = isNullable, .wholeConstraint = whole};
}

template <class Kind, bool Nullable>
using FieldType = std::conditional_t<Nullable, std::optional<typename Kind::Value>, typename Kind::Value>;

// A column value of a change record: absent, or present with a value (which is
// null only where the column is nullable).
template <class T>
class Value {
 public:
  Value() = default;
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, Value> && std::constructible_from<T, U &&>)
  Value(U&& value) : value_(std::in_place, std::forward<U>(value)) {}

  static Value absent() { return Value(); }

  bool present() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  bool operator==(const Value&) const = default;

 private:
  std::optional<T> value_;
};

// A field of a change record's insert arguments that must be given.
template <class T>
class Required {
 public:
  template <class U>
    requires std::constructible_from<T, U &&>
  Required(U&& value) : value_(std::forward<U>(value)) {}

  T take() && { return std::move(value_); }

 private:
  T value_;
};

template <class T>
T takeInsertArgument(Required<T>&& argument) {
  return std::move(argument).take();
}
template <class T>
Value<T> takeInsertArgument(Value<T>&& argument) {
  return std::move(argument);
}

template <class Kind, bool RequiredOnInsert, bool Nullable>
using InsertArgument = std::conditional_t<RequiredOnInsert, Required<FieldType<Kind, Nullable>>,
                                          Value<FieldType<Kind, Nullable>>>;

// A column's declaration, binding it to its fields in the row and change records.
template <class Kind, auto RowField, auto CompanionField>
struct ColumnDef {
  using KindType = Kind;
  static constexpr auto rowField = RowField;
  static constexpr auto companionField = CompanionField;

  std::string_view field;
  std::string_view sqlName;
  ColumnSpec spec;
};

// A column named through its table object, qualified by the table's alias.
class ColumnRef {
 public:
  ColumnRef(std::string_view table, std::string_view name) : table_(table), name_(name) {}
  const std::string& name() const { return name_; }
  std::string qualifiedName() const { return "\"" + table_ + "\".\"" + name_ + "\""; }

 private:
  std::string table_;
  std::string name_;
};

}  // namespace velmo
