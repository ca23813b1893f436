/*
 * Defines the built-in starter smart lists, each with a key, a title, a description and one
 * condition, held in a static that is built on first use.
 */
#include "velmo/tasks/models/smart_list.h"

namespace velmo {

const std::vector<StarterSmartList>& starterSmartLists() {
  using enum SmartListDeadlineOperator;
  // The deadline starters use parameterless operators, because fromOperator throws for operators
  // that carry parameters; the day counts 7 and 30 match the wording of the descriptions.
  static const std::vector<StarterSmartList> starters{
      {"overdue", "Overdue tasks", "Tasks with a deadline before today.",
       {SmartListDeadlineRelative::fromOperator(overdue)}},
      {"due-this-week", "Due this week", "Tasks with a deadline falling within the current week.",
       {SmartListDeadlineRelative::fromOperator(thisWeek)}},
      {"added-last-week", "Added last week", "Tasks created in the last 7 days.", {SmartListCreatedCondition{7}}},
      {"completed-last-week", "Completed last week", "Tasks completed in the last 7 days.",
       {SmartListCompletedCondition{7}}},
      {"untouched", "Untouched tasks", "Tasks that have not been changed in more than 30 days.",
       {SmartListLastChangedCondition{30}}},
      {"tasks-without-tags", "Tasks without tags", "Tasks that have no tags.", {SmartListNoTagsCondition{}}},
  };
  return starters;
}

}  // namespace velmo
