#pragma once

// The search of the Logbook's queries: a needle is the folded search text;
// texts made only of ASCII are matched inside SQL, every other text is folded
// and matched here, and the reads re-run when a table they read changes.

#include <functional>
#include <memory>
#include <optional>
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
  static const std::vector<std::string>& tables();

  // Conditions on `tasks` (columns written "tasks.<column>"), computed afresh
  // from the current rows: the task's title or notes, or the title of its
  // project, section or area, or the name of one of its live tags.
  SqlExpression resolveTaskMatch(const SqlExpression& window, const std::string& needle);
  // The title alone.
  SqlExpression resolveTitleMatch(const SqlExpression& window, const std::string& needle);

  // Runs `read` now and after each commit that wrote one of the tables. One
  // read at a time: changes during a read cost exactly one more read. A result
  // equal to the last one passed on is not passed on again. A failed read is
  // passed on as an error and the next change reads again.
  template <class T>
  Observable<std::vector<T>> watch(std::vector<std::string> tables, std::function<std::vector<T>()> read);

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

template <class T>
Observable<std::vector<T>> FinishedTaskSearch::watch(std::vector<std::string> tables,
                                                     std::function<std::vector<T>()> read) {
  return Observable<std::vector<T>>([this, tables = std::move(tables), read = std::move(read)](Observer<std::vector<T>> out) {
    struct State {
      bool subscribed = true;
      bool reading = false;
      bool changedDuringRead = false;
      std::optional<std::vector<T>> last;
    };
    auto state = std::make_shared<State>();
    auto run = [state, read, out] {
      if (state->reading) {
        state->changedDuringRead = true;
        return;
      }
      state->reading = true;
      do {
        state->changedDuringRead = false;
        std::optional<std::vector<T>> result;
        try {
          result.emplace(read());
        } catch (...) {
          if (state->subscribed) out.error(std::current_exception());
          break;
        }
        if (!state->subscribed) break;
        if (state->last == result) continue;
        state->last = result;
        out.value(*result);
      } while (state->changedDuringRead && state->subscribed);
      state->reading = false;
    };
    auto updates = std::make_shared<Subscription>(database_.tableUpdates().subscribe(
        [run, tables](const TableUpdate& update) {
          for (const auto& table : tables) {
            if (update.contains(table)) return run();
          }
        },
        [out](std::exception_ptr error) { out.error(error); }));
    run();
    return Subscription([state, updates] {
      state->subscribed = false;
      updates->cancel();
    });
  });
}

}  // namespace velmo
