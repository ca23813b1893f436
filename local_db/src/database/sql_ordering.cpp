/*
 * Orders SQL values and ORDER BY keys in memory, and takes apart simple SELECT statements.
 * splitSelect cuts a query into its column list, FROM, WHERE and ORDER BY texts, with the
 * arguments each part binds. parseOrderBy turns the ORDER BY text into terms that carry direction,
 * NULL placement and whether velmo_timestamp order applies. compareOrderKeys then orders two rows
 * by their term values. Both parsers look only at top-level text outside quotes, and return none
 * for any shape they do not handle.
 */
#include "velmo/local_db/sql_ordering.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "velmo/local_db/timestamp_order.h"

namespace velmo {
namespace {

// Follows SQLite's order across storage classes: NULL, then numbers (integer or real alike), then
// text, then blobs.
int typeRank(const SqlValue& value) {
  switch (value.variant().index()) {
    case 0:
      return 0;  // NULL
    case 1:
    case 2:
      return 1;  // numbers
    case 3:
      return 2;  // text
    default:
      return 3;  // blob
  }
}

template <class T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// This is a byte-wise comparison like SQLite's BINARY collation; on an equal common prefix the
// shorter sorts first, so "ab" comes before "abc".
int compareBytes(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
  const int common = std::memcmp(a, b, std::min(aSize, bSize));
  return common != 0 ? common : threeWay(aSize, bSize);
}

int compareNumbers(const SqlValue& a, const SqlValue& b) {
  const auto* ai = std::get_if<std::int64_t>(&a.variant());
  const auto* bi = std::get_if<std::int64_t>(&b.variant());
  // Two integers compare exactly. Mixed pairs go through long double, which keeps more of a large
  // int64 than double would.
  if (ai && bi) return threeWay(*ai, *bi);
  const auto asReal = [](const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v.variant())) return static_cast<long double>(*i);
    return static_cast<long double>(std::get<double>(v.variant()));
  };
  return threeWay(asReal(a), asReal(b));
}

// Walks SQL text at parenthesis depth 0, outside quotes and comments-free text.
class TopLevelScanner {
 public:
  explicit TopLevelScanner(std::string_view sql) : sql_(sql) {}

  // Calls visit(position) for every character at depth 0 outside quotes.
  template <class Visit>
  void scan(Visit&& visit) const {
    // A quote character toggles quoting, so a doubled quote inside a literal closes and reopens it
    // and the literal stays skipped.
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql_.size(); ++i) {
      const char c = sql_[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '\'' || c == '"' || c == '`') {
        quote = c;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')') --depth;
      // The ")" that returns to depth 0 is not visited, nor is anything inside parentheses.
      if (depth == 0 && c != ')') visit(i);
    }
  }

 private:
  std::string_view sql_;
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The keyword must be given in upper case, and the SQL is upper-cased byte by byte to match it.
// Word boundaries are required on both sides, so "REORDER" does not match "ORDER". A multi-word
// keyword needs exactly one space, so "order by" matches but "ORDER  BY" does not.
bool keywordAt(std::string_view sql, std::size_t at, std::string_view keyword) {
  if (at + keyword.size() > sql.size()) return false;
  if (at > 0 && isWordChar(sql[at - 1])) return false;
  if (at + keyword.size() < sql.size() && isWordChar(sql[at + keyword.size()])) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(sql[at + i])) != keyword[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Top-level positions of the keywords (words separated by single spaces in `keyword`).
std::vector<std::size_t> keywordPositions(std::string_view sql, std::string_view keyword) {
  std::vector<std::size_t> found;
  TopLevelScanner(sql).scan([&](std::size_t at) {
    if (keywordAt(sql, at, keyword)) found.push_back(at);
  });
  return found;
}

// Whether the keyword appears anywhere outside quotes, inside parentheses too.
bool mentionsKeyword(std::string_view sql, std::string_view keyword) {
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (keywordAt(sql, i, keyword)) {
      return true;
    }
  }
  return false;
}

// Counts each "?" outside quotes; this is what splits the arguments between parts.
std::size_t parameterCount(std::string_view sql) {
  std::size_t count = 0;
  char quote = 0;
  for (const char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '?') {
      ++count;
    }
  }
  return count;
}

// Drops a trailing keyword (and the white space before it) when present.
bool dropSuffix(std::string_view& text, std::string_view keyword) {
  const std::string_view t = trimmed(text);
  if (t.size() < keyword.size()) return false;
  const std::size_t at = t.size() - keyword.size();
  if (!keywordAt(t, at, keyword)) return false;
  text = trimmed(t.substr(0, at));
  return true;
}

// Drops a trailing "COLLATE velmo_timestamp" (SQLite's keywords and collation
// names ignore case).
bool dropTimestampCollation(std::string_view& text) {
  // Upper-cased once, because keywordAt compares against upper-case keywords.
  static const std::string name = [] {
    std::string upper(kTimestampCollation);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }();
  std::string_view rest = text;
  // The name is dropped before COLLATE: "updated_at collate VELMO_TIMESTAMP" leaves "updated_at".
  if (!dropSuffix(rest, name) || !dropSuffix(rest, "COLLATE")) return false;
  text = rest;
  return true;
}

// Timestamp order applies only when both values are text; any other pair falls back to the general
// order.
int compareTermValues(const OrderTerm& term, const SqlValue& a, const SqlValue& b) {
  if (term.textOrder == TextOrder::timestamp) {
    const std::string* x = a.text();
    const std::string* y = b.text();
    if (x && y) return compareStorageTimestamps(*x, *y);
  }
  return compareSqlValues(a, b);
}

}  // namespace

int compareSqlValues(const SqlValue& a, const SqlValue& b) {
  const int rankA = typeRank(a);
  const int rankB = typeRank(b);
  if (rankA != rankB) return threeWay(rankA, rankB);
  switch (rankA) {
    case 0:
      return 0;
    case 1:
      return compareNumbers(a, b);
    case 2: {
      const std::string& x = *a.text();
      const std::string& y = *b.text();
      return compareBytes(x.data(), x.size(), y.data(), y.size());
    }
    default: {
      const Blob& x = *a.blob();
      const Blob& y = *b.blob();
      return compareBytes(x.data(), x.size(), y.data(), y.size());
    }
  }
}

// Each comma-separated term is stripped from its end in a fixed order: NULLS clause, then
// direction, then timestamp collation. "x COLLATE velmo_timestamp DESC NULLS LAST" parses, but a
// different order of those parts does not.
std::optional<std::vector<OrderTerm>> parseOrderBy(std::string_view orderBy) {
  std::vector<std::size_t> cuts;
  TopLevelScanner(orderBy).scan([&](std::size_t at) {
    if (orderBy[at] == ',') cuts.push_back(at);
  });
  cuts.push_back(orderBy.size());
  std::vector<OrderTerm> terms;
  std::size_t start = 0;
  for (const std::size_t cut : cuts) {
    std::string_view text = trimmed(orderBy.substr(start, cut - start));
    start = cut + 1;
    // An empty term, as in "a,,b", a trailing comma or an empty string, makes the whole text
    // unusable.
    if (text.empty()) return std::nullopt;
    OrderTerm term;
    std::optional<bool> nullsFirst;
    if (dropSuffix(text, "NULLS FIRST")) nullsFirst = true;
    else if (dropSuffix(text, "NULLS LAST")) nullsFirst = false;
    if (dropSuffix(text, "DESC")) term.descending = true;
    else dropSuffix(text, "ASC");
    if (dropTimestampCollation(text)) term.textOrder = TextOrder::timestamp;
    // A collation inside the expression orders the whole term too.
    if (mentionsKeyword(text, "COLLATE")) return std::nullopt;
    // Without a NULLS clause, SQLite puts NULLs first when ascending and last when descending.
    term.nullsFirst = nullsFirst.value_or(!term.descending);
    term.expression = std::string(text);
    terms.push_back(std::move(term));
  }
  return terms;
}

int compareOrderKeys(const std::vector<OrderTerm>& terms, const std::vector<SqlValue>& a,
                     const std::vector<SqlValue>& b) {
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const OrderTerm& term = terms[i];
    // a and b hold one value per term, in term order. NULLs are settled before the direction flip,
    // so nullsFirst holds as given for descending terms too.
    const bool aNull = a[i].isNull();
    const bool bNull = b[i].isNull();
    if (aNull || bNull) {
      if (aNull && bNull) continue;
      // With nullsFirst true and only a NULL, the result is -1, so a sorts first.
      return aNull == term.nullsFirst ? -1 : 1;
    }
    const int order = compareTermValues(term, a[i], b[i]);
    if (order != 0) return term.descending ? -order : order;
  }
  return 0;
}

std::optional<SelectParts> splitSelect(std::string_view sql, const SqlArgs& args) {
  sql = trimmed(sql);
  // Any of these at top level changes which rows come back or how, so such a query is refused.
  // Inside parentheses, as in a subquery, they are allowed.
  for (std::string_view refused : {"GROUP BY", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "HAVING", "WINDOW"}) {
    if (!keywordPositions(sql, refused).empty()) return std::nullopt;
  }
  const auto select = keywordPositions(sql, "SELECT");
  const auto from = keywordPositions(sql, "FROM");
  const auto where = keywordPositions(sql, "WHERE");
  const auto order = keywordPositions(sql, "ORDER BY");
  if (select.size() != 1 || select[0] != 0 || from.size() != 1 || where.size() != 1 || order.size() != 1) {
    return std::nullopt;
  }
  if (!(from[0] < where[0] && where[0] < order[0])) return std::nullopt;
  SelectParts parts;
  // The offsets 6, 4, 5 and 8 are the lengths of "SELECT", "FROM", "WHERE" and "ORDER BY".
  parts.columns = std::string(trimmed(sql.substr(6, from[0] - 6)));
  parts.from = std::string(trimmed(sql.substr(from[0] + 4, where[0] - from[0] - 4)));
  parts.where = std::string(trimmed(sql.substr(where[0] + 5, order[0] - where[0] - 5)));
  parts.orderBy = std::string(trimmed(sql.substr(order[0] + 8)));
  const std::size_t counts[] = {parameterCount(parts.columns), parameterCount(parts.from),
                                parameterCount(parts.where), parameterCount(parts.orderBy)};
  // The column list may bind nothing. The arguments are shared out by position: for "... WHERE a =
  // ? AND b = ? ORDER BY x" with arguments {1, 2}, whereArgs gets {1, 2} and the other lists stay
  // empty.
  if (counts[0] != 0 || counts[1] + counts[2] + counts[3] != args.size()) return std::nullopt;
  auto next = args.begin();
  const auto take = [&](std::size_t n) {
    SqlArgs taken(next, next + static_cast<std::ptrdiff_t>(n));
    next += static_cast<std::ptrdiff_t>(n);
    return taken;
  };
  parts.fromArgs = take(counts[1]);
  parts.whereArgs = take(counts[2]);
  parts.orderArgs = take(counts[3]);
  return parts;
}

}  // namespace velmo
