#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "velmo/base/observable.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// A read that runs now and after every commit writing a table the query reads,
// its errors delivered as task failures (the stream goes on).
template <class T>
Observable<T> watchMappedQuery(LocalDatabase& database, const SqlExpression& query, std::function<T()> read) {
  Observable<T> reads = database.watchQuery(query.sql, std::move(read));
  return Observable<T>([reads](Observer<T> out) {
    return reads.subscribe([out](const T& value) { out.value(value); },
                           [out](std::exception_ptr error) {
                             out.error(std::make_exception_ptr(TaskFailureException(mapTaskError(error))));
                           });
  });
}

}  // namespace velmo
