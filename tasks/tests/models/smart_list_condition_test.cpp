/*
 * Tests smart list conditions and starter smart lists. Equality and std::hash on
 * SmartListCondition treat set-valued fields as sets, ignoring order and repeats, while a location
 * list keeps its order and the condition's kind and operator count as well. Relative When and
 * Deadline conditions can only be built from operators without parameters. Starter lists encode to
 * versioned JSON with one condition each, icon colours parse from exact keys, and a default
 * SmartList holds an empty condition list.
 */
#include "velmo/tasks/models/smart_list_condition.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "velmo/base/errors.h"
#include "velmo/tasks/models/smart_list.h"
#include "velmo/tasks/models/smart_list_conditions_json.h"

namespace velmo {
namespace {

using namespace std::chrono;

TEST(SmartListConditionTest, SetValuedFieldsCompareAndHashAsSets) {
  const std::hash<SmartListCondition> hash;
  // Each pair differs only in order or repeated entries, and the two must compare and hash equal
  // so they behave as one value in unordered containers.
  const std::pair<SmartListCondition, SmartListCondition> equalPairs[] = {
      {SmartListTimeOfDayCondition{{TaskWhenSlot::evening, TaskWhenSlot::morning}},
       SmartListTimeOfDayCondition{{TaskWhenSlot::morning, TaskWhenSlot::evening, TaskWhenSlot::morning}}},
      {SmartListTagsCondition{SmartListSetOperator::allOf, {"b", "a"}},
       SmartListTagsCondition{SmartListSetOperator::allOf, {"a", "b", "b"}}},
      {SmartListStatusCondition{{TaskStatus::canceled, TaskStatus::active}},
       SmartListStatusCondition{{TaskStatus::active, TaskStatus::canceled}}},
  };
  for (const auto& [a, b] : equalPairs) {
    EXPECT_EQ(a, b) << toString(a);
    EXPECT_EQ(hash(a), hash(b)) << toString(a);
  }

  // A location list compares in order, so the same two locations reversed give a different
  // condition.
  const SmartListLocationCondition inOrder{{SmartListLocationInbox{}, SmartListLocationProject{"p"}}};
  const SmartListLocationCondition reversed{{SmartListLocationProject{"p"}, SmartListLocationInbox{}}};
  EXPECT_NE(SmartListCondition(inOrder), SmartListCondition(reversed));
  EXPECT_NE(SmartListCondition(SmartListTagsCondition{SmartListSetOperator::anyOf, {"a"}}),
            SmartListCondition(SmartListTagsCondition{SmartListSetOperator::allOf, {"a"}}));
  // Same fields, different kinds.
  EXPECT_NE(SmartListCondition(SmartListCreatedCondition{7}), SmartListCondition(SmartListCompletedCondition{7}));
  EXPECT_NE(hash(SmartListCreatedCondition{7}), hash(SmartListCompletedCondition{7}));

  // The first pair collapses into one element and the two location orders stay distinct, leaving
  // 3.
  const std::unordered_set<SmartListCondition> set{equalPairs[0].first, equalPairs[0].second, inOrder, reversed};
  EXPECT_EQ(set.size(), 3u);
}

TEST(SmartListConditionTest, RelativeConditionsRefuseOperatorsWithParameters) {
  // An operator without parameters builds and reports itself back.
  EXPECT_EQ(SmartListWhenRelative::fromOperator(SmartListWhenOperator::noDate).op(), SmartListWhenOperator::noDate);
  for (auto op : {SmartListWhenOperator::withinNextDays, SmartListWhenOperator::onOrBefore,
                  SmartListWhenOperator::between}) {
    // Operators that need days or dates are refused with ArgumentError, whose message starts with
    // the argument name "operator".
    try {
      SmartListWhenRelative::fromOperator(op);
      ADD_FAILURE() << toString(op);
    } catch (const ArgumentError& error) {
      EXPECT_STREQ(error.what(), "operator: This When operator carries parameters.");
    }
  }
  for (auto op : {SmartListDeadlineOperator::withinNextDays, SmartListDeadlineOperator::between}) {
    try {
      SmartListDeadlineRelative::fromOperator(op);
      ADD_FAILURE() << toString(op);
    } catch (const ArgumentError& error) {
      EXPECT_STREQ(error.what(), "operator: This Deadline operator carries parameters.");
    }
  }
}

TEST(SmartListConditionTest, StartersEncodeAsTheirOneCondition) {
  const auto& starters = starterSmartLists();
  ASSERT_EQ(starters.size(), 6u);
  // Expected starters in order, with their ids and the JSON of their single condition, type key
  // first.
  const std::pair<const char*, const char*> expected[] = {
      {"overdue", R"({"type":"deadline","operator":"overdue"})"},
      {"due-this-week", R"({"type":"deadline","operator":"thisWeek"})"},
      {"added-last-week", R"({"type":"created","days":7})"},
      {"completed-last-week", R"({"type":"completed","days":7})"},
      {"untouched", R"({"type":"lastChanged","days":30})"},
      {"tasks-without-tags", R"({"type":"noTags"})"},
  };
  for (std::size_t i = 0; i < starters.size(); ++i) {
    EXPECT_EQ(starters[i].id, expected[i].first);
    EXPECT_EQ(starters[i].matchMode, SmartListMatchMode::all);
    // Each list wraps its conditions in version 1 and matchMode "all".
    EXPECT_EQ(encodeSmartListConditions(starters[i].conditions, starters[i].matchMode),
              std::string(R"({"version":1,"matchMode":"all","conditions":[)") + expected[i].second + "]}");
  }
  EXPECT_EQ(starters[4].description, "Tasks that have not been changed in more than 30 days.");
}

TEST(SmartListConditionTest, UnknownIconColourReadsAsNone) {
  // Case-sensitive like tag colours: "Olive" and a missing key give none.
  EXPECT_EQ(iconColorFromStorageKey("olive"), IconColor::olive);
  EXPECT_EQ(iconColorFromStorageKey("Olive"), std::nullopt);
  EXPECT_EQ(iconColorFromStorageKey(std::nullopt), std::nullopt);
  // A default SmartList stores an empty condition list that matches in "all" mode.
  EXPECT_EQ(SmartList{}.conditionsJson, R"({"version":1,"matchMode":"all","conditions":[]})");
}

}  // namespace
}  // namespace velmo
