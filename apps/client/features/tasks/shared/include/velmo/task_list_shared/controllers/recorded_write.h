#pragma once

#include <functional>
#include <memory>
#include <string>

#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The implementation, so a write may also read rows in the same job.
template <class Receipt>
using RepositoryCall = std::function<Result<Receipt, TaskFailure>(TaskRepositoryImpl&)>;

// One list write with its retries: runs the call on the storage thread; on
// the UI thread hands a success to `onSuccess` (told whether it came from
// "Try again") or shows the failure through the recorder with "Try again".
// Only the first attempt answers the caller.
template <class Receipt>
void runRecordedWrite(StorageFacade<LocalDataCore>& storage, TaskWriteRecorder& recorder, std::string failureText,
                      RepositoryCall<Receipt> call, std::function<void(const Receipt&, bool retried)> onSuccess,
                      std::function<void(bool)> answer) {
  struct Attempt : std::enable_shared_from_this<Attempt> {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    std::string failureText;
    RepositoryCall<Receipt> call;
    std::function<void(const Receipt&, bool retried)> onSuccess;
    std::function<void(bool succeeded)> answer;

    void run(bool retried) {
      auto self = this->shared_from_this();
      storage->run(
          [call = call](LocalDataCore& core) -> Result<Receipt, TaskFailure> {
            if (!core.tasks) return std::unexpected(TaskFailure(TaskStorageFailure{}));
            try {
              return call(*core.tasks);
            } catch (...) {
              return std::unexpected(mapTaskError(std::current_exception()));
            }
          },
          std::function<void(std::expected<Result<Receipt, TaskFailure>, std::exception_ptr>)>(
              [self, retried](std::expected<Result<Receipt, TaskFailure>, std::exception_ptr> reply) {
                const Result<Receipt, TaskFailure> result =
                    reply ? std::move(*reply) : std::unexpected(mapTaskError(reply.error()));
                if (result) {
                  if (self->onSuccess) self->onSuccess(*result, retried);
                } else {
                  self->recorder->showWriteFailure(result.error(), self->failureText, [self] { self->run(true); });
                }
                if (!retried && self->answer) std::exchange(self->answer, {})(result.has_value());
              }));
    }
  };
  auto attempt = std::make_shared<Attempt>();
  attempt->storage = &storage;
  attempt->recorder = &recorder;
  attempt->failureText = std::move(failureText);
  attempt->call = std::move(call);
  attempt->onSuccess = std::move(onSuccess);
  attempt->answer = std::move(answer);
  attempt->run(false);
}

}  // namespace velmo
