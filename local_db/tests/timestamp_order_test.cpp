/*
 * Checks that compareStorageTimestamps and the SQL expression from inTimeOrder both order stored
 * timestamps by time. They hold when one value has a millisecond fraction and the other a
 * microsecond fraction, where plain text order would disagree. The same pairs go through the C++
 * comparison both ways, then through SQLite in ORDER BY and in a WHERE comparison on a scratch
 * table.
 */
#include "velmo/local_db/timestamp_order.h"

#include <gtest/gtest.h>

#include "velmo/local_db/sqlite_connection.h"

namespace velmo {
namespace {

TEST(TimestampOrderTest, BothStoredFormsCompareInTimeOrder) {
  struct Case {
    const char* earlier;
    const char* later;
  };
  // As text ".123Z" sorts after ".123456Z" because 'Z' is above '4', but in time 123000 µs comes
  // before 123456 µs; the other rows cross a fraction, second or year boundary.
  const std::vector<Case> cases = {
      {"2026-01-05T10:00:30.123Z", "2026-01-05T10:00:30.123456Z"},  // the same millisecond
      {"2026-01-05T10:00:30.122999Z", "2026-01-05T10:00:30.123Z"},
      {"2026-01-05T10:00:30Z", "2026-01-05T10:00:30.000001Z"},
      {"2026-01-05T10:00:29.999999Z", "2026-01-05T10:00:30.000Z"},
      {"2025-12-31T23:59:59.999Z", "2026-01-01T00:00:00.000001Z"},
  };
  auto connection = SqliteConnection::open(":memory:");
  connection->execute("CREATE TABLE times (at TEXT)");
  for (const auto& [earlier, later] : cases) {
    SCOPED_TRACE(std::string(earlier) + " < " + later);
    EXPECT_LT(compareStorageTimestamps(earlier, later), 0);
    EXPECT_GT(compareStorageTimestamps(later, earlier), 0);

    connection->execute("DELETE FROM times");
    // The later value is inserted first, so ORDER BY has to reorder the rows for the check to
    // pass.
    connection->execute("INSERT INTO times VALUES (?), (?)", {later, earlier});
    const auto ordered = connection->select("SELECT at FROM times ORDER BY " + inTimeOrder("at"));
    EXPECT_EQ(ordered[0].text("at"), earlier);
    // inTimeOrder also works inside a WHERE comparison against a bound argument, returning only
    // the later row.
    const auto since = connection->select("SELECT at FROM times WHERE " + inTimeOrder("at") + " >= ?", {later});
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0].text("at"), later);
  }
  // Three and six fraction digits naming the same instant compare equal.
  EXPECT_EQ(compareStorageTimestamps("2026-01-05T10:00:30.123Z", "2026-01-05T10:00:30.123000Z"), 0);
  // Other texts keep plain text order.
  EXPECT_LT(compareStorageTimestamps("abc", "abd"), 0);
  // Texts that are not full timestamps, including bare dates, fall back to text order.
  EXPECT_LT(compareStorageTimestamps("2026-01-05", "2026-01-06"), 0);
}

}  // namespace
}  // namespace velmo
