#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "velmo/base/errors.h"
#include "velmo/base/observable.h"
#include "velmo/base/storage_facade.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The application thread's only way to the local data: jobs and streams run
// with the data core on the storage thread, which owns and closes the
// database; answers and snapshots come back on the application thread.
using LocalDataStorage = StorageFacade<LocalDataCore>;

// The failure of a read or write that needs an open account's repositories
// while none is open.
inline constexpr const char* kNoOpenAccount = "An open account is required for local data.";

// The core's repositories, or a StateError when no account is open.
inline LocalDataCore& openAccountCore(LocalDataCore& core) {
  if (!core.scope || !core.tasks) throw StateError(kNoOpenAccount);
  return core;
}

// A stream made on the storage thread by `open`, delivered on the application
// thread. Each subscriber gets its own stream; what `open` or the stream's
// first read throws arrives as the stream's error (the stream would
// otherwise stay silent). The storage must outlive the subscriptions.
template <class T>
Observable<T> storageStream(LocalDataStorage& storage, std::function<Observable<T>(LocalDataCore&)> open) {
  return Observable<T>([&storage, open](Observer<T> observer) {
    auto opened = [open](LocalDataCore& core) -> Observable<T> {
      return Observable<T>([&core, open](Observer<T> inner) {
        try {
          return open(core).subscribe(inner);
        } catch (...) {
          inner.error(std::current_exception());
          return Subscription();
        }
      });
    };
    return storage.watch<T>(
        opened, [observer](std::shared_ptr<const T> value) { observer.value(*value); },
        [observer](std::exception_ptr error) { observer.error(error); });
  });
}

// One job's answer as a stream of one value (or its error), run on the
// storage thread for each subscriber; nothing arrives once it is cancelled.
template <class T>
Observable<T> storageAnswer(LocalDataStorage& storage, std::function<T(LocalDataCore&)> job) {
  return Observable<T>([&storage, job](Observer<T> observer) {
    auto listening = std::make_shared<bool>(true);
    storage.run(job, [listening, observer](typename LocalDataStorage::template Answer<T> answer) {
      if (!*listening) return;
      if (answer) {
        observer.value(*answer);
      } else {
        observer.error(answer.error());
      }
    });
    return Subscription([listening] { *listening = false; });
  });
}

}  // namespace velmo
