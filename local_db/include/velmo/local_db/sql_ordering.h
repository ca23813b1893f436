#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/local_db/sql_value.h"

namespace velmo {

// Compares two values the way SQLite's ORDER BY does with the BINARY
// collation: NULL first, then numbers (integers and reals by value), then
// text (byte by byte), then blobs. Negative, zero or positive.
int compareSqlValues(const SqlValue& a, const SqlValue& b);

// How a term compares two texts: byte by byte (BINARY), or as storage
// timestamps (the velmo_timestamp collation, local_db/timestamp_order.h).
enum class TextOrder { binary, timestamp };

// One term of an ORDER BY clause.
struct OrderTerm {
  std::string expression;  // without its COLLATE
  bool descending = false;
  bool nullsFirst = true;  // SQLite's default: NULL is the smallest value
  TextOrder textOrder = TextOrder::binary;
};

// The terms of an ORDER BY clause (without the keywords); none when a term
// asks for something compareOrderKeys does not do (any collation but a
// trailing "COLLATE velmo_timestamp").
std::optional<std::vector<OrderTerm>> parseOrderBy(std::string_view orderBy);

// Compares two rows' ORDER BY values term by term, as SQLite orders them
// (texts of a timestamp term by the collation's own comparison).
int compareOrderKeys(const std::vector<OrderTerm>& terms, const std::vector<SqlValue>& a,
                     const std::vector<SqlValue>& b);

// A "SELECT <columns> FROM <from> WHERE <where> ORDER BY <order>" statement
// cut at its top-level keywords, each part with its own arguments.
struct SelectParts {
  std::string columns;
  std::string from;
  std::string where;
  std::string orderBy;
  SqlArgs fromArgs;
  SqlArgs whereArgs;
  SqlArgs orderArgs;
};

// None when the statement does not have exactly that shape (no GROUP BY,
// LIMIT, compound select or parameters among the columns).
std::optional<SelectParts> splitSelect(std::string_view sql, const SqlArgs& args);

}  // namespace velmo
