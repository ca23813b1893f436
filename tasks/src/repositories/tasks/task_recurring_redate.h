#pragma once

// Keeping a repeating task's current occurrence and reminder in step with a
// new day, for many tasks with a fixed number of queries.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {

// "Recurring Task was already handled on <day>; choose another day."
std::string handledOccurrenceDayMessage(const std::string& dayText);

// What redating these rows onto one day meets: their rules, and the rules
// whose occurrence on that day was handled already.
struct RecurringRedate {
  std::string dayText;
  std::unordered_map<std::string, RecurrenceRule> rules;
  std::set<std::string> handledRuleIds;

  static RecurringRedate of(TaskRepositoryImpl& repository, const std::vector<TaskRow>& rows, CalendarDay day);

  // For a repeating row: the occurrence moves to the day and the reminder goes
  // back to the rule's time (when the rule has a readable one). Nothing for a
  // plain row. A day already handled is refused: the task could never be
  // completed there.
  void addTo(TasksCompanion& change, const TaskRow& row, const std::string& nowText) const;
};

}  // namespace velmo
