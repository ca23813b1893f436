// What announcements say was written, and how values and ORDER BY terms compare.

#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/sql_ordering.h"

namespace velmo {
namespace {

using testing::newChecklistItem;
using testing::newTask;
using testing::openMemoryDatabase;

// at(0) throws if no task has this id; the dereference assumes rowid is never null.
std::int64_t rowidOf(LocalDatabase& db, const std::string& id) {
  return *db.select("SELECT rowid FROM tasks WHERE id = ?", {id}).at(0)[0].integer();
}

TEST(WrittenRowsTest, AnnouncementsNameTheRowsAndTrackedKeysWritten) {
  auto db = openMemoryDatabase();
  db->tasks().insert(newTask("t1"));
  db->tasks().insert(newTask("t2"));
  // Tracking task_id makes announcements for that table carry the column's values as keys.
  db->trackColumn("task_checklist_items", "task_id");
  std::vector<WrittenRows> seen;
  auto subscription = db->watchWrites({"tasks", "task_checklist_items"})
                          .subscribe([&](const std::shared_ptr<const WrittenRows>& written) {
                            if (written) seen.push_back(*written);
                          });
  // The inner transaction throws and rolls back its delete, so the single announcement for the
  // outer commit lists only t2's rowid and the key t1 of the new checklist item.
  db->transaction([&] {
    db->execute("UPDATE tasks SET title = 'x' WHERE id = 't2'");
    db->taskChecklistItems().insert(newChecklistItem("c1", "t1"));
    EXPECT_THROW(db->transaction([&] {
      db->execute("DELETE FROM tasks WHERE id = 't1'");
      throw std::runtime_error("rolled back");
    }),
                 std::runtime_error);
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].find("tasks")->rowids, std::vector<std::int64_t>{rowidOf(*db, "t2")});
  EXPECT_EQ(seen[0].find("task_checklist_items")->keys, std::vector<std::string>{"t1"});

  // A write outside a transaction is announced on its own, and a delete reports the key values of
  // the rows it removed.
  db->execute("DELETE FROM task_checklist_items");
  EXPECT_EQ(seen.back().find("task_checklist_items")->keys, std::vector<std::string>{"t1"});  // old values too
}

TEST(WrittenRowsTest, TooManyRowsAreNotListed) {
  auto db = openMemoryDatabase();
  std::shared_ptr<const WrittenRows> last;
  auto subscription = db->watchWrites({"tasks"}).subscribe(
      [&](const std::shared_ptr<const WrittenRows>& written) { last = written; });
  db->transaction([&] {
    // kListLimit + 1 inserts in one transaction exceed the limit, so rowids is absent rather than
    // truncated.
    for (std::size_t i = 0; i <= WrittenTable::kListLimit; ++i) db->tasks().insert(newTask("t" + std::to_string(i)));
  });
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->find("tasks")->rowids.has_value());
}

TEST(SqlOrderingTest, ValuesCompareAsSqliteOrdersThem) {
  struct Case {
    SqlValue smaller;
    SqlValue larger;
  };
  // The order is NULL, then numbers compared by value across integer and real, then text by bytes,
  // then blobs; "é" sorts after "z" because its UTF-8 bytes are above 'z'.
  const std::vector<Case> cases = {
      {SqlValue(), SqlValue(std::int64_t{-5})},
      {SqlValue(std::int64_t{2}), SqlValue(2.5)},
      {SqlValue(9.0), SqlValue("1")},  // any number before any text
      {SqlValue("10"), SqlValue("9")},  // text byte by byte
      {SqlValue("ab"), SqlValue("abc")},
      {SqlValue("Z"), SqlValue("a")},
      {SqlValue("z"), SqlValue("é")},
      {SqlValue("zzz"), SqlValue(Blob{0})},
  };
  for (const auto& [smaller, larger] : cases) {
    EXPECT_LT(compareSqlValues(smaller, larger), 0);
    EXPECT_GT(compareSqlValues(larger, smaller), 0);
    EXPECT_EQ(compareSqlValues(smaller, smaller), 0);
  }
}

// The ORDER BY values of table t's rows, sorted from SQLite's order reversed
// by compareOrderKeys, come back in SQLite's order.
void expectSortedAsSqliteSortsThem(LocalDatabase& db, const std::string& orderBy, const std::vector<OrderTerm>& terms) {
  std::string keys;
  // The keys are joined with ", " so each selected column lines up with its term.
  for (const OrderTerm& term : terms) keys += (keys.empty() ? "" : ", ") + term.expression;
  std::vector<std::vector<SqlValue>> rows;
  for (const auto& row : db.select("SELECT " + keys + " FROM t ORDER BY " + orderBy)) {
    rows.emplace_back();
    for (std::size_t i = 0; i < terms.size(); ++i) rows.back().push_back(row[i]);
  }
  auto sorted = rows;
  // Reversing first means the sort must reorder every pair itself, so a comparator that finds rows
  // equal fails; this also requires every row's key list to differ.
  std::reverse(sorted.begin(), sorted.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const auto& x, const auto& y) { return compareOrderKeys(terms, x, y) < 0; });
  EXPECT_EQ(sorted, rows);
}

TEST(SqlOrderingTest, CompareOrderKeysAgreesWithSqliteOnMixedTerms) {
  auto db = openMemoryDatabase();
  db->execute("CREATE TABLE t (a, b)");
  db->execute("INSERT INTO t VALUES (NULL, 'x'), (1, 'y'), (1, NULL), ('1', 'a'), (2.5, 'b'), (NULL, NULL)");
  // Mixes an expression term, explicit NULLS LAST and a DESC on a raw column; the NOCASE collation
  // is refused by parseOrderBy.
  const std::string orderBy = "coalesce(a, 'z') DESC, b ASC NULLS LAST, a DESC";
  const auto terms = parseOrderBy(orderBy);
  ASSERT_TRUE(terms.has_value());
  ASSERT_EQ(terms->size(), 3u);
  expectSortedAsSqliteSortsThem(*db, orderBy, *terms);
  EXPECT_FALSE(parseOrderBy("name COLLATE NOCASE").has_value());
}

TEST(SqlOrderingTest, TimestampTermsCompareAsTheCollationOrdersThem) {
  auto db = openMemoryDatabase();
  db->execute("CREATE TABLE t (at, n)");
  // Both stored forms of one millisecond, neighbours of it, NULL, a number and
  // texts of another form: as plain text "...30.123Z" sorts after "...30.123456Z".
  db->execute(
      "INSERT INTO t VALUES ('2026-01-05T10:00:30.123Z', 1), ('2026-01-05T10:00:30.123456Z', 2), "
      "('2026-01-05T10:00:30.122999Z', 3), ('2026-01-05T10:00:30.124Z', 4), ('2026-01-05T10:00:30.123000Z', 5), "
      "(NULL, 6), (7, 7), ('u', 8), ('2026-01-05', 9), ('2026-01-05T10:00:30.123Z', 10)");
  // The collation name matches regardless of case; only the first term compares as timestamps, and
  // the second as plain binary.
  for (const std::string orderBy : {"at COLLATE velmo_timestamp DESC, n", "coalesce(at, 'z') collate VELMO_TIMESTAMP, n DESC"}) {
    SCOPED_TRACE(orderBy);
    const auto terms = parseOrderBy(orderBy);
    ASSERT_TRUE(terms.has_value());
    EXPECT_EQ((*terms)[0].textOrder, TextOrder::timestamp);
    EXPECT_EQ((*terms)[1].textOrder, TextOrder::binary);
    expectSortedAsSqliteSortsThem(*db, orderBy, *terms);
  }
  // Two collations on one term, or a collation inside a larger expression, leave the term
  // unparsed.
  EXPECT_FALSE(parseOrderBy("at COLLATE velmo_timestamp COLLATE NOCASE").has_value());
  EXPECT_FALSE(parseOrderBy("(at COLLATE velmo_timestamp) || 'x'").has_value());
}

TEST(SqlOrderingTest, SelectsSplitAtTheirTopLevelKeywords) {
  // The WHERE and ORDER BY inside the parenthesised subquery are kept with the outer WHERE, and
  // the arguments are split by placeholder: two to the where clause and the last one to the order
  // clause.
  const auto parts = splitSelect(
      "SELECT * FROM tasks WHERE a = ? AND id IN (SELECT id FROM p WHERE x = ? ORDER BY y) ORDER BY b = ? DESC",
      {SqlValue("1"), SqlValue("2"), SqlValue("3")});
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->where, "a = ? AND id IN (SELECT id FROM p WHERE x = ? ORDER BY y)");
  EXPECT_EQ(parts->whereArgs, (SqlArgs{SqlValue("1"), SqlValue("2")}));
  EXPECT_EQ(parts->orderBy, "b = ? DESC");
  EXPECT_EQ(parts->orderArgs, SqlArgs{SqlValue("3")});
  // A LIMIT clause makes splitSelect return nothing.
  EXPECT_FALSE(splitSelect("SELECT * FROM tasks WHERE a = 1 ORDER BY b LIMIT 3", {}).has_value());
}

}  // namespace
}  // namespace velmo
