#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "velmo/base/errors.h"
#include "velmo/local_db/column.h"
#include "velmo/local_db/schema_entity.h"
#include "velmo/local_db/sql_executor.h"
#include "velmo/local_db/sql_value.h"

namespace velmo {

// SQL column name to value, in declaration order.
using ColumnMap = std::vector<std::pair<std::string_view, SqlValue>>;

enum class IntegrityProblem { nullInNonNullableColumn, requiredValueMissing };

struct IntegrityFailure {
  std::string_view field;
  IntegrityProblem problem;
  bool operator==(const IntegrityFailure&) const = default;
};

std::string describe(const IntegrityFailure& failure);

// A write refused before it reached SQLite because its record failed the check.
class InvalidDataError : public std::runtime_error {
 public:
  InvalidDataError(std::string_view table, std::vector<IntegrityFailure> failures);
  const std::vector<IntegrityFailure>& failures() const { return failures_; }

 private:
  std::vector<IntegrityFailure> failures_;
};

// What every table offers whatever its records: used to create the schema and
// to walk the tables in order.
class TableInfo : public SchemaEntity {
 public:
  virtual std::vector<std::string_view> columnNames() const = 0;
};

namespace detail {

template <class Schema, class F>
constexpr void forEachColumn(F&& visit) {
  std::apply([&](const auto&... column) { (visit(column), ...); }, Schema::columns);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class Kind>
SqlValue toSql(const typename Kind::Value& value) {
  if constexpr (ConverterKind<Kind>) {
    return SqlValue(Kind::ConverterType::toSql(value));
  } else {
    return SqlValue(value);
  }
}

template <class Kind, class Field>
SqlValue fieldToSql(const Field& field) {
  if constexpr (IsOptional<Field>::value) {
    return field ? toSql<Kind>(*field) : SqlValue();
  } else {
    return toSql<Kind>(field);
  }
}

template <class Kind>
std::string valueText(const typename Kind::Value& value) {
  if constexpr (ConverterKind<Kind>) {
    return toString(value);
  } else if constexpr (std::same_as<Kind, Boolean>) {
    return value ? "true" : "false";
  } else if constexpr (std::same_as<Kind, Integer>) {
    return std::to_string(value);
  } else {
    return value;
  }
}

template <class Kind, class Field>
std::string fieldText(const Field& field) {
  if constexpr (IsOptional<Field>::value) {
    return field ? valueText<Kind>(*field) : "null";
  } else {
    return valueText<Kind>(field);
  }
}

template <class Kind>
nlohmann::ordered_json valueJson(const typename Kind::Value& value) {
  if constexpr (ConverterKind<Kind>) {
    return toString(value);  // the enum value, not its stored text
  } else {
    return value;
  }
}

template <class Kind, class Field>
nlohmann::ordered_json fieldJson(const Field& field) {
  if constexpr (IsOptional<Field>::value) {
    return field ? valueJson<Kind>(*field) : nlohmann::ordered_json(nullptr);
  } else {
    return valueJson<Kind>(field);
  }
}

template <class T>
std::size_t hashOf(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? hashOf(*value) : 0x9e3779b9u;
  } else if constexpr (std::is_enum_v<T>) {
    return std::hash<int>{}(static_cast<int>(value));
  } else {
    return std::hash<T>{}(value);
  }
}

// Reads one column of a result row into its field's type.
// Reads a column value of a result: a stored SqlValue, or a StatementValue
// read in place. A SqlValue taken by non-const reference gives its text away
// instead of copying it.
template <class Kind, class Value>
typename Kind::Value readValue(Value&& value, std::string_view table, std::string_view column) {
  using Plain = std::remove_reference_t<Value>;
  if constexpr (ConverterKind<Kind>) {
    if (const auto text = value.textView()) return Kind::ConverterType::fromSql(*text);
  } else if constexpr (std::same_as<Kind, Text>) {
    if constexpr (std::same_as<Plain, SqlValue> && std::is_lvalue_reference_v<Value>) {
      if (auto* text = value.text()) return std::move(*text);
    }
    if (const auto text = value.textView()) return std::string(*text);
    if (const auto number = value.integer()) return std::to_string(*number);
  } else if constexpr (std::same_as<Kind, Boolean>) {
    if (const auto number = value.integer()) return *number != 0;
  } else {
    if (const auto number = value.integer()) return *number;
    if (const auto real = value.real()) return integerFromReal(*real, std::string(table) + "." + std::string(column));
  }
  throw StateError("Column " + std::string(table) + "." + std::string(column) + " holds a value of the wrong type.");
}

}  // namespace detail

// Operations shared by every row record.
template <class Row>
concept RowRecord = requires { typename Row::Schema; } && std::same_as<typename Row::Schema::Row, Row>;

template <class Companion>
concept ChangeRecord = requires { typename Companion::Schema; } &&
                       std::same_as<typename Companion::Schema::Companion, Companion>;

// Every field in declaration order, except that a null field is left out.
template <RowRecord Row>
ColumnMap toColumns(const Row& row) {
  ColumnMap columns;
  detail::forEachColumn<typename Row::Schema>([&](const auto& column) {
    using Kind = typename std::decay_t<decltype(column)>::KindType;
    const auto& field = row.*(std::decay_t<decltype(column)>::rowField);
    SqlValue value = detail::fieldToSql<Kind>(field);
    if (!value.isNull()) columns.emplace_back(column.sqlName, std::move(value));
  });
  return columns;
}

// Exactly the present fields; a present null becomes NULL.
template <ChangeRecord Companion>
ColumnMap toColumns(const Companion& companion) {
  ColumnMap columns;
  detail::forEachColumn<typename Companion::Schema>([&](const auto& column) {
    using Kind = typename std::decay_t<decltype(column)>::KindType;
    const auto& field = companion.*(std::decay_t<decltype(column)>::companionField);
    if (field.present()) columns.emplace_back(column.sqlName, detail::fieldToSql<Kind>(field.value()));
  });
  return columns;
}

// "TaskChecklistItem(id: a, title: b, completedAt: null, ...)".
template <RowRecord Row>
std::string toString(const Row& row) {
  std::string text = std::string(Row::Schema::rowName) + "(";
  bool first = true;
  detail::forEachColumn<typename Row::Schema>([&](const auto& column) {
    using Kind = typename std::decay_t<decltype(column)>::KindType;
    if (!first) text += ", ";
    first = false;
    text += std::string(column.field) + ": " + detail::fieldText<Kind>(row.*(std::decay_t<decltype(column)>::rowField));
  });
  return text + ")";
}

// "TasksCompanion(id: Value(a), notes: Value.absent(), ..., rowid: Value.absent())".
template <ChangeRecord Companion>
std::string toString(const Companion& companion) {
  std::string text = std::string(Companion::Schema::companionName) + "(";
  detail::forEachColumn<typename Companion::Schema>([&](const auto& column) {
    using Kind = typename std::decay_t<decltype(column)>::KindType;
    const auto& field = companion.*(std::decay_t<decltype(column)>::companionField);
    text += std::string(column.field) + ": " +
            (field.present() ? "Value(" + detail::fieldText<Kind>(field.value()) + ")" : "Value.absent()") + ", ";
  });
  text += "rowid: ";
  text += companion.rowid.present() ? "Value(" + std::to_string(companion.rowid.value()) + ")" : "Value.absent()";
  return text + ")";
}

template <class Record>
  requires RowRecord<Record> || ChangeRecord<Record>
std::ostream& operator<<(std::ostream& out, const Record& record) {
  return out << toString(record);
}

// Field name to value, in declaration order; enum fields as their text form.
template <RowRecord Row>
nlohmann::ordered_json toJson(const Row& row) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  detail::forEachColumn<typename Row::Schema>([&](const auto& column) {
    using Kind = typename std::decay_t<decltype(column)>::KindType;
    json[std::string(column.field)] = detail::fieldJson<Kind>(row.*(std::decay_t<decltype(column)>::rowField));
  });
  return json;
}

template <RowRecord Row>
std::size_t hashValue(const Row& row) {
  std::size_t seed = 0;
  detail::forEachColumn<typename Row::Schema>([&](const auto& column) {
    const std::size_t h = detail::hashOf(row.*(std::decay_t<decltype(column)>::rowField));
    seed ^= h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
  });
  return seed;
}

// A change record carrying every field of the row, nulls as present nulls.
template <RowRecord Row>
typename Row::Schema::Companion toCompanion(const Row& row) {
  typename Row::Schema::Companion companion;
  detail::forEachColumn<typename Row::Schema>([&](const auto& column) {
    using Def = std::decay_t<decltype(column)>;
    companion.*(Def::companionField) = row.*(Def::rowField);
  });
  return companion;
}

// The table object of one table: reads result rows into row records, checks
// records before a write, and writes them.
template <class Schema>
class Table : public TableInfo {
 public:
  using Row = typename Schema::Row;
  using Companion = typename Schema::Companion;

  explicit Table(SqlExecutor* database, std::string alias = {})
      : database_(database), alias_(alias.empty() ? std::string(Schema::sqlName) : std::move(alias)) {}

  std::string_view sqlName() const override { return Schema::sqlName; }
  const std::string& aliasedName() const { return alias_; }
  static constexpr const auto& primaryKey() { return Schema::primaryKey; }

  std::vector<std::string_view> columnNames() const override {
    std::vector<std::string_view> names;
    detail::forEachColumn<Schema>([&](const auto& column) { names.push_back(column.sqlName); });
    return names;
  }

  std::string createStatement() const override {
    std::string sql = "CREATE TABLE IF NOT EXISTS \"" + std::string(Schema::sqlName) + "\" (";
    detail::forEachColumn<Schema>([&](const auto& column) {
      using Kind = typename std::decay_t<decltype(column)>::KindType;
      sql += columnDefinition<Kind>(column) + ", ";
    });
    sql += "PRIMARY KEY (";
    for (std::size_t i = 0; i < Schema::primaryKey.size(); ++i) {
      if (i) sql += ", ";
      sql += "\"" + std::string(Schema::primaryKey[i]) + "\"";
    }
    return sql + "));";
  }

  // Builds the row record from a result row; columns are read under
  // "<prefix>.<sql name>" when a prefix is given.
  Row map(const SqlRow& result, std::string_view tablePrefix = {}) const {
    return mapAt(result, columnPositions(result.names(), tablePrefix));
  }

  // Every row of one result, the column positions found once for all of them.
  // A result passed as an rvalue gives up its texts instead of copying them.
  template <class Results>
    requires std::same_as<std::remove_cvref_t<Results>, SqlRows>
  std::vector<Row> mapRows(Results&& results, std::string_view tablePrefix = {}) const {
    std::vector<Row> rows;
    if (results.empty()) return rows;
    rows.reserve(results.size());
    const auto positions = columnPositions(results.front().names(), tablePrefix);
    for (auto& result : results) {
      // Texts are taken only from a result handed over; the caller's rows stay whole.
      if constexpr (std::is_rvalue_reference_v<Results&&>) {
        rows.push_back(mapAt(result, positions));
      } else {
        rows.push_back(mapAt(std::as_const(result), positions));
      }
    }
    return rows;
  }

  // The failures of a record about to be written, keyed by field, in
  // declaration order. Converter columns are not checked: SQLite's NOT NULL
  // refuses a missing one.
  std::vector<IntegrityFailure> validateIntegrity(const Companion& record, bool isInserting) const {
    const ColumnMap columns = velmo::toColumns(record);
    std::vector<IntegrityFailure> failures;
    detail::forEachColumn<Schema>([&](const auto& column) {
      using Kind = typename std::decay_t<decltype(column)>::KindType;
      if constexpr (!ConverterKind<Kind>) {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const auto& entry) { return entry.first == column.sqlName; });
        if (found != columns.end()) {
          if (found->second.isNull() && !column.spec.nullable) {
            failures.push_back({column.field, IntegrityProblem::nullInNonNullableColumn});
          }
        } else if (isInserting && column.spec.requiredOnInsert()) {
          failures.push_back({column.field, IntegrityProblem::requiredValueMissing});
        }
      }
    });
    return failures;
  }

  std::vector<IntegrityFailure> validateIntegrity(const Row& record, bool isInserting) const {
    return validateIntegrity(toCompanion(record), isInserting);
  }

  // Inserts the present columns; the others take their defaults.
  void insert(const Companion& record) const { database().execute(insertSql(record, OnConflict::fail), values(record)); }
  void insert(const Row& record) const { insert(toCompanion(record)); }

  // Inserts, or on a primary-key conflict updates the existing row with the
  // record's present columns (named through the "excluded" alias).
  void insertOnConflictUpdate(const Companion& record) const {
    database().execute(insertSql(record, OnConflict::update), values(record));
  }
  void insertOnConflictUpdate(const Row& record) const { insertOnConflictUpdate(toCompanion(record)); }

  // Changes only the present columns of the rows the condition selects.
  std::int64_t update(const Companion& record, std::string_view whereSql, const SqlArgs& whereArgs = {}) const {
    requireValid(record, false);
    const ColumnMap columns = velmo::toColumns(record);
    if (columns.empty()) return 0;
    std::string sql = "UPDATE \"" + std::string(Schema::sqlName) + "\" SET ";
    SqlArgs args;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) sql += ", ";
      sql += "\"" + std::string(columns[i].first) + "\" = ?";
      args.push_back(columns[i].second);
    }
    sql += " WHERE " + std::string(whereSql);
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    return database().execute(sql, args);
  }

  // Rows in the order the SQL asks; `rest` follows the table name ("WHERE ...").
  std::vector<Row> select(std::string_view rest = {}, const SqlArgs& args = {}) const {
    std::string sql = "SELECT * FROM \"" + std::string(Schema::sqlName) + "\"";
    if (!rest.empty()) sql += " " + std::string(rest);
    return query(sql, args);
  }

  // Walks the rows of a statement that selects this table's columns (among
  // others): onRow(row, map) gets each row in place and a function that maps
  // it into a record, so a caller maps only the rows it needs.
  template <class OnRow>
  void forEachRecord(std::string_view sql, const SqlArgs& args, OnRow&& onRow) const {
    std::optional<Positions> positions;
    database().forEachRow(sql, args, [&](const StatementRow& result) {
      if (!positions) positions = columnPositions(result.names(), {});
      onRow(result, [&] { return mapAt(result, *positions); });
    });
  }

  // The rows of a whole statement (which must select this table's columns),
  // read straight from SQLite into records.
  std::vector<Row> query(std::string_view sql, const SqlArgs& args = {}) const {
    std::vector<Row> rows;
    std::optional<Positions> positions;
    database().forEachRow(sql, args, [&](const StatementRow& result) {
      if (!positions) positions = columnPositions(result.names(), {});
      rows.push_back(mapAt(result, *positions));
    });
    return rows;
  }

 protected:
  SqlExecutor* executor() const { return database_; }

 private:
  enum class OnConflict { fail, update };

  static constexpr std::size_t kColumnCount = std::tuple_size_v<std::decay_t<decltype(Schema::columns)>>;
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
  using Positions = std::array<std::size_t, kColumnCount>;

  // Where each column stands in a result, read under "<prefix>.<sql name>".
  static Positions columnPositions(const std::vector<std::string>& names, std::string_view tablePrefix) {
    const std::string prefix = tablePrefix.empty() ? std::string() : std::string(tablePrefix) + ".";
    Positions positions{};
    std::size_t index = 0;
    detail::forEachColumn<Schema>([&](const auto& column) {
      const std::string wanted = prefix + std::string(column.sqlName);
      const auto found = std::find(names.begin(), names.end(), wanted);
      positions[index++] = found == names.end() ? kMissing : static_cast<std::size_t>(found - names.begin());
    });
    return positions;
  }

  template <class Result>
  static Row mapAt(Result&& result, const Positions& positions) {
    Row row;
    std::size_t index = 0;
    detail::forEachColumn<Schema>([&](const auto& column) {
      using Def = std::decay_t<decltype(column)>;
      using Kind = typename Def::KindType;
      const std::size_t position = positions[index++];
      auto& field = row.*(Def::rowField);
      if (position == kMissing || result[position].isNull()) {
        if constexpr (detail::IsOptional<std::decay_t<decltype(field)>>::value) {
          field = std::nullopt;
        } else {
          throw StateError("A NULL value was read from the non-nullable column " + std::string(Schema::sqlName) +
                           "." + std::string(column.sqlName) + ".");
        }
      } else {
        field = detail::readValue<Kind>(result[position], Schema::sqlName, column.sqlName);
      }
    });
    return row;
  }

  SqlExecutor& database() const {
    if (!database_) throw StateError("The table object is not bound to a database.");
    return *database_;
  }

  void requireValid(const Companion& record, bool isInserting) const {
    auto failures = validateIntegrity(record, isInserting);
    if (!failures.empty()) throw InvalidDataError(Schema::sqlName, std::move(failures));
  }

  static SqlArgs values(const Companion& record) {
    SqlArgs args;
    for (auto& [name, value] : velmo::toColumns(record)) args.push_back(std::move(value));
    return args;
  }

  std::string insertSql(const Companion& record, OnConflict onConflict) const {
    requireValid(record, true);
    const ColumnMap columns = velmo::toColumns(record);
    const std::string table = "\"" + std::string(Schema::sqlName) + "\"";
    if (columns.empty()) return "INSERT INTO " + table + " DEFAULT VALUES";
    std::string names;
    std::string placeholders;
    std::string updates;
    for (const auto& [name, value] : columns) {
      const std::string quoted = "\"" + std::string(name) + "\"";
      names += (names.empty() ? "" : ", ") + quoted;
      placeholders += placeholders.empty() ? "?" : ", ?";
      updates += (updates.empty() ? "" : ", ") + quoted + " = excluded." + quoted;
    }
    std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + placeholders + ")";
    if (onConflict == OnConflict::update) {
      std::string key;
      for (auto part : Schema::primaryKey) key += (key.empty() ? "\"" : ", \"") + std::string(part) + "\"";
      sql += " ON CONFLICT (" + key + ") DO UPDATE SET " + updates;
    }
    return sql;
  }

  template <class Kind, class Def>
  static std::string columnDefinition(const Def& column) {
    std::string sql = "\"" + std::string(column.sqlName) + "\" " + (Kind::sqlType == SqlType::text ? "TEXT" : "INTEGER");
    if (!column.spec.wholeConstraint.empty()) return sql + " " + std::string(column.spec.wholeConstraint);
    sql += column.spec.nullable ? " NULL" : " NOT NULL";
    if (!column.spec.defaultSql.empty()) sql += " DEFAULT " + std::string(column.spec.defaultSql);
    if constexpr (std::same_as<Kind, Boolean>) {
      sql += " CHECK (\"" + std::string(column.sqlName) + "\" IN (0, 1))";
    }
    if (!column.spec.addedConstraint.empty()) sql += " " + std::string(column.spec.addedConstraint);
    return sql;
  }

  SqlExecutor* database_;
  std::string alias_;
};

}  // namespace velmo

template <velmo::RowRecord Row>
struct std::hash<Row> {
  std::size_t operator()(const Row& row) const { return velmo::hashValue(row); }
};

// Declares one table from its column list: the row record, the change record
// with its insert arguments, the schema the generic operations walk, and the
// table class with one column object per column.
//
//   #define VELMO_THINGS_COLUMNS(COLUMN)
//     COLUMN(id, Text, "id", notNull())
//     COLUMN(note, Text, "note", nullable())
//   VELMO_TABLE(ThingsTable, ThingRow, ThingsCompanion, "things", VELMO_THINGS_COLUMNS, "id")
#define VELMO_DETAIL_ROW_FIELD(field, Kind, sqlName, spec) ::velmo::FieldType<Kind, (spec).nullable> field{};
#define VELMO_DETAIL_COMPANION_FIELD(field, Kind, sqlName, spec) \
  ::velmo::Value<::velmo::FieldType<Kind, (spec).nullable>> field{};
#define VELMO_DETAIL_INSERT_FIELD(field, Kind, sqlName, spec) \
  ::velmo::InsertArgument<Kind, (spec).requiredOnInsert(), (spec).nullable> field;
#define VELMO_DETAIL_INSERT_MOVE(field, Kind, sqlName, spec) \
  record.field = ::velmo::takeInsertArgument(std::move(values.field));
#define VELMO_DETAIL_COLUMN_DEF(field, Kind, sqlName, spec) \
  ::velmo::ColumnDef<Kind, &Row::field, &Companion::field>{#field, sqlName, spec},
#define VELMO_DETAIL_COLUMN_REF(field, Kind, sqlName, spec) ::velmo::ColumnRef field{aliasedName(), sqlName};

#define VELMO_TABLE(TableClass, RowType, CompanionType, sqlNameText, COLUMNS, ...)                        \
  struct TableClass##Schema;                                                                               \
  struct RowType {                                                                                         \
    using Schema = TableClass##Schema;                                                                     \
    COLUMNS(VELMO_DETAIL_ROW_FIELD)                                                                        \
    bool operator==(const RowType&) const = default;                                                       \
  };                                                                                                       \
  struct CompanionType {                                                                                   \
    using Schema = TableClass##Schema;                                                                     \
    COLUMNS(VELMO_DETAIL_COMPANION_FIELD)                                                                  \
    ::velmo::Value<std::int64_t> rowid{};                                                                  \
    bool operator==(const CompanionType&) const = default;                                                 \
    /* The insert arguments: required columns must be given (designated initializers, in order). */       \
    struct Insert {                                                                                        \
      COLUMNS(VELMO_DETAIL_INSERT_FIELD)                                                                   \
    };                                                                                                     \
    static CompanionType insert(Insert values) {                                                           \
      CompanionType record;                                                                                \
      COLUMNS(VELMO_DETAIL_INSERT_MOVE)                                                                    \
      return record;                                                                                       \
    }                                                                                                      \
  };                                                                                                       \
  struct TableClass##Schema {                                                                              \
    using Row = RowType;                                                                                   \
    using Companion = CompanionType;                                                                       \
    static constexpr std::string_view sqlName = sqlNameText;                                               \
    static constexpr std::string_view rowName = #RowType;                                                  \
    static constexpr std::string_view companionName = #CompanionType;                                      \
    static constexpr auto primaryKey = std::to_array<std::string_view>({__VA_ARGS__});                     \
    static constexpr auto columns = std::tuple{COLUMNS(VELMO_DETAIL_COLUMN_DEF)};                          \
  };                                                                                                       \
  class TableClass : public ::velmo::Table<TableClass##Schema> {                                           \
   public:                                                                                                 \
    explicit TableClass(::velmo::SqlExecutor* database = nullptr, std::string alias = {})                  \
        : Table(database, std::move(alias)) {}                                                             \
    /* A table object of the same class whose columns are qualified by the alias. */                      \
    TableClass createAlias(std::string alias) const { return TableClass(executor(), std::move(alias)); }  \
    COLUMNS(VELMO_DETAIL_COLUMN_REF)                                                                       \
  };
