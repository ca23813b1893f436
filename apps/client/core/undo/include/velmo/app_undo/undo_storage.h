#pragma once

#include <exception>
#include <stdexcept>
#include <functional>
#include <utility>

#include "velmo/base/result.h"
#include "velmo/base/storage_facade.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/repositories/local_data_core.h"
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo {

// Writes and restores reach the repositories on the storage thread through
// the data core's facade and answer on the UI thread.
using UndoStorage = StorageFacade<LocalDataCore>;

template <class T>
using StorageAnswer = Result<T, TaskFailure>;

template <class R>
using UndoRestoreAnswer = StorageAnswer<UndoRestore<R>>;

// Restores a receipt and answers with the repository's verdict.
template <class R>
using UndoRestoreCall = std::function<void(const R&, std::function<void(UndoRestoreAnswer<R>)>)>;

// The error a history run fails with, carrying the failure.
inline std::exception_ptr failureError(const TaskFailure& failure) {
  return std::make_exception_ptr(TaskFailureException(failure));
}

// Runs a repository job with the open account's core on the storage thread.
// Whatever the job throws, and a core without an account's repositories,
// answers as a failure: an undo run must always hear back.
template <class T, class Job>
void runOnStorage(UndoStorage& storage, Job job, std::function<void(StorageAnswer<T>)> done) {
  storage.run(
      [job = std::move(job)](LocalDataCore& core) -> StorageAnswer<T> {
        if (!core.tasks || !core.recentlyDeleted) {
          return std::unexpected(TaskStorageFailure{{std::make_exception_ptr(std::logic_error("no account is open"))}});
        }
        try {
          return job(core);
        } catch (...) {
          return std::unexpected(mapTaskError(std::current_exception()));
        }
      },
      [done = std::move(done)](std::expected<StorageAnswer<T>, std::exception_ptr> answer) {
        // The job catches what it throws: an error here is the core's own (not open, or gone).
        done(answer ? std::move(*answer) : StorageAnswer<T>(std::unexpected(mapTaskError(answer.error()))));
      });
}

// Restores through the core on the storage thread: `restore(core, receipt)`.
template <class R, class Restore>
UndoRestoreCall<R> restoreThrough(UndoStorage& storage, Restore restore) {
  return [&storage, restore](const R& receipt, std::function<void(UndoRestoreAnswer<R>)> done) {
    runOnStorage<UndoRestore<R>>(
        storage, [restore, receipt](LocalDataCore& core) { return restore(core, receipt); }, std::move(done));
  };
}

// The core's repository, or a storage failure when this core has none.
template <class Repository>
Repository& required(const std::unique_ptr<Repository>& repository) {
  if (!repository) throw std::logic_error("the data core has no such repository");
  return *repository;
}

}  // namespace velmo
