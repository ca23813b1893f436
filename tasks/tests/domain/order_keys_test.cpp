/*
 * Exercises task order keys, which are digit strings compared as text, with rows listed greatest
 * key first. The tests expect taskOrderKeyBetween and taskOrderKeysBetween to make keys strictly
 * inside a gap. They expect planTaskOrderKeys to return only the key writes that make a list in
 * display order descend, leaving unmoved rows alone where it can.
 */
#include "velmo/tasks/domain/order_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The id doubles as the row's only tie-breaker.
TaskOrderRow row(std::string id, std::optional<std::string> key) {
  return TaskOrderRow{id, std::move(key), {id}};
}

TEST(TaskOrderKeyBetweenTest, MakesTheKeyBetweenNeighbours) {
  struct Case {
    std::string low;
    std::string high;
    std::optional<std::string> key;
  };
  // Expected picks: "" to "9" gives "4". Between "1" and "2" no single digit fits, so a digit is
  // appended to give "14", and "19" to "2" extends the lower bound to "194". Bounds that are out
  // of order or equal, text that is not digits or has a sign, and an upper bound of "0" all give
  // none.
  const Case cases[] = {
      {"", "9", "4"},
      {"4", "9", "6"},
      {"1", "2", "14"},
      {"", "1", "04"},
      {"4", "5", "44"},
      {"5", "51", "504"},
      {"19", "2", "194"},
      {"", "0", std::nullopt},
      {"2", "1", std::nullopt},
      {"3", "3", std::nullopt},
      {"1", "2x", std::nullopt},
      {"-1", "2", std::nullopt},
      // The longest key has 40 digits.
      {"", std::string(38, '0') + "1", std::string(39, '0') + "4"},
      {"", std::string(39, '0') + "1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(taskOrderKeyBetween(c.low, c.high), c.key) << '"' << c.low << "\" .. \"" << c.high << '"';
  }
}

TEST(TaskOrderKeysBetweenTest, BalancesKeysAroundTheMiddleGreatestFirst) {
  // Three keys between "" and "000001" come greatest first, spaced around the middle. A count of
  // zero gives an empty list even for inverted bounds, while one key between inverted bounds gives
  // none, as do two keys under a 40-digit bound.
  EXPECT_EQ(taskOrderKeysBetween("", "000001", 3), (std::vector<std::string>{"0000007", "0000004", "0000001"}));
  EXPECT_EQ(taskOrderKeysBetween("5", "4", 0), std::vector<std::string>{});
  EXPECT_EQ(taskOrderKeysBetween("5", "4", 1), std::nullopt);
  EXPECT_EQ(taskOrderKeysBetween("", std::string(39, '0') + "1", 2), std::nullopt);
}

TEST(TaskOrderKeysBetweenTest, ManyKeysWithoutUpperBoundDescendAboveLow) {
  const auto keys = taskOrderKeysBetween("5", std::nullopt, 500);
  ASSERT_TRUE(keys);
  ASSERT_EQ(keys->size(), 500u);
  EXPECT_GT(keys->back(), "5");
  EXPECT_TRUE(std::is_sorted(keys->begin(), keys->end(), std::greater<>()));
  EXPECT_EQ(std::adjacent_find(keys->begin(), keys->end()), keys->end());
  for (const auto& key : *keys) EXPECT_NE(key.back(), '0') << key;
}

TEST(PlanTaskOrderKeysTest, NothingToWriteWhenTheOrderAlreadyDescends) {
  EXPECT_THAT(planTaskOrderKeys({}, {}), IsEmpty());
  EXPECT_THAT(planTaskOrderKeys({row("a", "9"), row("b", "5"), row("c", "1")}, {"b"}), IsEmpty());
  // Equal keys are ordered by their tie-breakers, as in Today.
  const std::vector<TaskOrderRow> today{{"a", "5", {"s2", "a"}}, {"b", "5", {"s1", "b"}}};
  // a's tie-breakers {"s2", "a"} rank above b's {"s1", "b"}, so listing a before b already
  // descends even though both keys are "5".
  EXPECT_THAT(planTaskOrderKeys(today, {}), IsEmpty());
}

// Above the old top "9" there is no upper bound, so "c" gets "94", which sorts just above "9".
TEST(PlanTaskOrderKeysTest, RowMovedToTheTopGoesAboveTheOldTop) {
  EXPECT_THAT(planTaskOrderKeys({row("c", "1"), row("a", "9"), row("b", "5")}, {"c"}),
              ElementsAre(TaskOrderKeyChange{"c", "94"}));
}

TEST(PlanTaskOrderKeysTest, OneMovedRowWritesOnlyThatRow) {
  struct Case {
    std::vector<std::string> order;
    TaskOrderKeyChange change;
  };
  // Keys before the move: a 9, b 7, c 5, d 3, e 1.
  const Case cases[] = {
      {{"a", "e", "b", "c", "d"}, {"e", "8"}},
      {{"b", "c", "d", "e", "a"}, {"a", "04"}},
      {{"a", "b", "d", "c", "e"}, {"d", "6"}},
  };
  const std::map<std::string, std::string> keys{{"a", "9"}, {"b", "7"}, {"c", "5"}, {"d", "3"}, {"e", "1"}};
  // Each case writes only the moved row, with a key inside its new gap: "8" between 9 and 7, "04"
  // below 1, and "6" between 7 and 5.
  for (const auto& c : cases) {
    std::vector<TaskOrderRow> rows;
    for (const auto& id : c.order) rows.push_back(row(id, keys.at(id)));
    EXPECT_THAT(planTaskOrderKeys(rows, {c.change.id}), ElementsAre(c.change));
  }
  // "m" sits between "51" above and "5" below, and gets "504", which sorts after "5" and before
  // "51" as text.
  EXPECT_THAT(planTaskOrderKeys({row("a", "51"), row("m", "1"), row("b", "5")}, {"m"}),
              ElementsAre(TaskOrderKeyChange{"m", "504"}));
}

TEST(PlanTaskOrderKeysTest, UnmovedRowsKeepTheirKeysHoweverManyMovedRowsThatCosts) {
  // Keeping the three moved rows would keep four rows, but drop the unmoved "u1".
  const std::vector<TaskOrderRow> rows{row("u1", "1"), row("m1", "9"), row("m2", "8"), row("m3", "7"), row("u2", "0")};
  const auto plan = planTaskOrderKeys(rows, {"m1", "m2", "m3"});
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].id, "m1");
  EXPECT_EQ(plan[1].id, "m2");
  EXPECT_EQ(plan[2].id, "m3");
  // All three new keys must fit between u1's "1" and u2's "0", in descending order.
  EXPECT_TRUE(plan[0].key < "1" && plan[0].key > plan[1].key && plan[1].key > plan[2].key && plan[2].key > "0");
}

TEST(PlanTaskOrderKeysTest, RowsWithoutKeys) {
  // "a" ends up kept by the search but cannot bound the keys above "b"; "c" at
  // the bottom may stay without a key.
  const std::vector<TaskOrderRow> rows{
      {"a", std::nullopt, {"b"}}, {"b", std::nullopt, {"c"}}, {"c", std::nullopt, {"a"}}};
  EXPECT_THAT(planTaskOrderKeys(rows, {"b"}), ElementsAre(TaskOrderKeyChange{"a", "44"}, TaskOrderKeyChange{"b", "4"}));

  const std::vector<TaskOrderRow> noneKept{{"a", std::nullopt, {"a"}}, {"b", std::nullopt, {"b"}}};
  // With no row able to stay, the list is renumbered from the bottom: b gets "000001" and a gets
  // "000002".
  EXPECT_THAT(planTaskOrderKeys(noneKept, {"b"}),
              ElementsAre(TaskOrderKeyChange{"a", "000002"}, TaskOrderKeyChange{"b", "000001"}));
}

TEST(PlanTaskOrderKeysTest, KeysThatCannotBoundAGapRenumberTheList) {
  // The keys "b", "a" and "c" are not digit strings, so no gap can be made and the whole list is
  // renumbered bottom up from "000001".
  EXPECT_THAT(planTaskOrderKeys({row("a", "b"), row("b", "a"), row("c", "c")}, {"c"}),
              ElementsAre(TaskOrderKeyChange{"a", "000003"}, TaskOrderKeyChange{"b", "000002"},
                          TaskOrderKeyChange{"c", "000001"}));
  // A row that already holds its new number is not written.
  EXPECT_THAT(planTaskOrderKeys({row("a", "x"), row("m", std::nullopt), row("c", "000001")}, {"m"}),
              ElementsAre(TaskOrderKeyChange{"a", "000003"}, TaskOrderKeyChange{"m", "000002"}));
}

TEST(PlanTaskOrderKeysTest, RepeatedSingleMovesKeepTheListDescending) {
  // A fixed seed makes the 300 random moves the same on every run.
  std::mt19937 random(20240602);
  std::vector<TaskOrderRow> rows;
  // Keys start at "900" and step down by 20 to "120". All have three digits, so text order matches
  // numeric order.
  for (int i = 0; i < 40; ++i) rows.push_back(row("t" + std::to_string(i), std::to_string(900 - i * 20)));

  for (int move = 0; move < 300; ++move) {
    const std::size_t from = random() % rows.size();
    const std::size_t to = random() % rows.size();
    if (from == to) continue;
    const TaskOrderRow moved = rows[from];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to), moved);

    const auto plan = planTaskOrderKeys(rows, {moved.id});
    ASSERT_THAT(plan, ElementsAre(::testing::Field(&TaskOrderKeyChange::id, moved.id))) << "move " << move;
    // After the insert the moved row sits at index to, so its new key is stored there before
    // checking that the whole list still descends.
    rows[to].key = plan.front().key;
    for (std::size_t i = 1; i < rows.size(); ++i) ASSERT_GT(*rows[i - 1].key, *rows[i].key) << "move " << move;
  }
}

}  // namespace
}  // namespace velmo
