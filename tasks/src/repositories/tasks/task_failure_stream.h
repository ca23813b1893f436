#pragma once

#include "velmo/base/observable.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// The stream with every error turned into a task failure; values pass as they are.
template <class T>
Observable<T> withTaskFailures(Observable<T> source) {
  return Observable<T>([source = std::move(source)](Observer<T> out) {
    return source.subscribe([out](const T& value) { out.value(value); },
                            [out](std::exception_ptr error) {
                              out.error(std::make_exception_ptr(TaskFailureException(mapTaskError(error))));
                            });
  });
}

}  // namespace velmo
