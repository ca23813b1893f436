#pragma once

#include <string>
#include <utility>
#include <vector>

#include "velmo/local_db/sql_value.h"

namespace velmo {

// A piece of SQL with its "?" parameters, in order. Values are always bound as
// arguments; only constant identifiers and keywords are written into the text.
struct SqlExpression {
  std::string sql;
  SqlArgs args;

  static SqlExpression literal(std::string sql) { return {std::move(sql), {}}; }
  static SqlExpression withArgument(std::string sql, SqlValue argument) { return {std::move(sql), {std::move(argument)}}; }

  bool operator==(const SqlExpression&) const = default;
};

inline SqlExpression joined(const std::vector<SqlExpression>& parts, const char* separator) {
  SqlExpression result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) result.sql += separator;
    result.sql += parts[i].sql;
    result.args.insert(result.args.end(), parts[i].args.begin(), parts[i].args.end());
  }
  return result;
}

inline SqlExpression parenthesised(SqlExpression expression) {
  expression.sql = "(" + expression.sql + ")";
  return expression;
}

// All of the conditions; true when there are none.
inline SqlExpression allOf(const std::vector<SqlExpression>& conditions) {
  if (conditions.empty()) return SqlExpression::literal("1");
  std::vector<SqlExpression> wrapped;
  for (const auto& condition : conditions) wrapped.push_back(parenthesised(condition));
  return joined(wrapped, " AND ");
}

// Any of the conditions; false when there are none.
inline SqlExpression anyOf(const std::vector<SqlExpression>& conditions) {
  if (conditions.empty()) return SqlExpression::literal("0");
  std::vector<SqlExpression> wrapped;
  for (const auto& condition : conditions) wrapped.push_back(parenthesised(condition));
  return parenthesised(joined(wrapped, " OR "));
}

inline SqlExpression negated(SqlExpression condition) {
  condition.sql = "NOT (" + condition.sql + ")";
  return condition;
}

}  // namespace velmo
