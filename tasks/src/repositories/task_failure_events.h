#pragma once

#include <exception>

#include "velmo/base/observable.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// The error as a stream delivers it to repository callers: a TaskFailure.
inline std::exception_ptr asTaskFailure(std::exception_ptr error) {
  return std::make_exception_ptr(TaskFailureException(mapTaskError(error)));
}

// The same stream, its errors turned into TaskFailures; values pass unchanged.
template <class T>
Observable<T> withTaskFailures(Observable<T> source) {
  return Observable<T>([source = std::move(source)](Observer<T> out) {
    return source.subscribe([out](const T& value) { out.value(value); },
                            [out](std::exception_ptr error) { out.error(asTaskFailure(error)); });
  });
}

}  // namespace velmo
