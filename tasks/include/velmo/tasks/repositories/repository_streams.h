#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "velmo/base/observable.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// The error as a task failure (a failure stays as it is).
inline std::exception_ptr asTaskFailure(std::exception_ptr error) {
  return std::make_exception_ptr(TaskFailureException(mapTaskError(error)));
}

// The live reads of one repository, re-run after the commits that wrote what
// they read. The repository owns this object and its streams hold it weakly:
// once the repository is gone they read and deliver nothing more (a late
// subscriber gets a stream that never delivers), and the database's own
// watches end with the database. So a read may use the repository freely, and
// neither destroying the repository nor the database can leave a stream
// reading freed memory. Errors arrive as task failures; the stream goes on.
class RepositoryStreams {
 public:
  explicit RepositoryStreams(LocalDatabase& database) : database_(database) {}
  RepositoryStreams(const RepositoryStreams&) = delete;
  RepositoryStreams& operator=(const RepositoryStreams&) = delete;

  // `read` now and after each commit that wrote a table the SQL reads.
  template <class T>
  Observable<T> watchQuery(std::string sql, std::function<T()> read) const {
    return whileAlive(database_.watchQuery<std::optional<T>>(std::move(sql), guarded(std::move(read))));
  }

  // `read` now and after each commit that wrote one of the tables (lower case).
  template <class T>
  Observable<T> watchTables(std::set<std::string> tables, std::function<T()> read) const {
    return whileAlive(database_.watchTables<std::optional<T>>(std::move(tables), guarded(std::move(read))));
  }

 private:
  // Reads nothing (none) once the owner is gone.
  template <class T>
  std::function<std::optional<T>()> guarded(std::function<T()> read) const {
    return [alive = std::weak_ptr<const void>(alive_), read = std::move(read)]() -> std::optional<T> {
      if (alive.expired()) return std::nullopt;
      return std::optional<T>(std::in_place, read());
    };
  }

  template <class T>
  Observable<T> whileAlive(Observable<std::optional<T>> reads) const {
    return Observable<T>([alive = std::weak_ptr<const void>(alive_), reads = std::move(reads)](Observer<T> out) {
      if (alive.expired()) return Subscription();
      return reads.subscribe(
          [out](const std::optional<T>& value) {
            if (value) out.value(*value);
          },
          [out](std::exception_ptr error) { out.error(asTaskFailure(error)); });
    });
  }

  LocalDatabase& database_;
  std::shared_ptr<const void> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
