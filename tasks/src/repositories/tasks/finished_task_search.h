#pragma once

// The search of the Logbook's queries: a needle is the folded search text;
// texts made only of ASCII are matched inside SQL, every other text is folded
// and matched here. The repository's streams re-run a search when one of its
// tables changes.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

class FinishedTaskSearch {
 public:
  FinishedTaskSearch(LocalDatabase& database, LocalTaskScope scope) : database_(database), scope_(std::move(scope)) {}

  // The trimmed, folded text; none when nothing is left, so blanks search nothing.
  static std::optional<std::string> needleFor(std::optional<std::string_view> text);

  // The tables a task search reads.
  static const std::set<std::string>& tables();

  // Conditions on `tasks` (columns written "tasks.<column>"), computed afresh
  // from the current rows: the task's title or notes, or the title of its
  // project, section or area, or the name of one of its live tags.
  SqlExpression resolveTaskMatch(const SqlExpression& window, const std::string& needle);
  // The title alone.
  SqlExpression resolveTitleMatch(const SqlExpression& window, const std::string& needle);

 private:
  // The ids of the rows whose text, folded, holds the needle.
  std::vector<std::string> matchingIds(const std::string& table, const SqlExpression& rows,
                                       const std::string& textColumn, const std::string& needle);
  SqlExpression inScope() const;
  std::vector<std::string> matchingTaskIds(const SqlExpression& window, const std::vector<std::string>& columns,
                                           const std::string& needle);

  LocalDatabase& database_;
  LocalTaskScope scope_;
};

}  // namespace velmo
