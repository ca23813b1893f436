/*
 * Runs queued uploads, downloads and removals in first-in, first-out order, at most limit_ at a
 * time, through runner_. enqueue appends a job and drains the queue. Each job's end lowers
 * running_, completes the job's completion and drains again, so the next queued job starts.
 * dispose fails every queued job and refuses new ones.
 */
#include "velmo/attachment_transfers/transfer_controller.h"
#include "velmo/base/errors.h"

namespace velmo {

std::exception_ptr coordinatorDisposedError() {
  return std::make_exception_ptr(StateError("Attachment transfer coordinator disposed."));
}

TransferCompletion TaskAttachmentTransferCoordinator::enqueue(Operation operation, const TaskAttachment& attachment) {
  // After dispose, a new job fails at once.
  if (disposed_) return TransferCompletion::failed(coordinatorDisposedError());
  TransferCompletion completion;
  queue_.push_back({operation, attachment, completion});
  drain();
  return completion;
}

void TaskAttachmentTransferCoordinator::drain() {
  // For example, with limit 3, 2 running and 5 queued, one more job starts.
  while (!disposed_ && running_ < limit_ && !queue_.empty()) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    run(std::move(job));
  }
}

void TaskAttachmentTransferCoordinator::run(Job job) {
  auto ended = [weak = weak_from_this(), completion = job.completion](AccountOutcome<void> outcome) {
    if (auto self = weak.lock()) {
      --self->running_;
      // The job's completion runs before drain starts the next job.
      completion.complete(std::move(outcome));
      self->drain();
    } else {
      // The coordinator is gone, yet the job's completion is still completed.
      completion.complete(std::move(outcome));
    }
  };
  switch (job.operation) {
    case Operation::upload: return runner_->upload(job.attachment, std::move(ended));
    case Operation::download: return runner_->download(job.attachment, std::move(ended));
    case Operation::remove: return runner_->remove(job.attachment, std::move(ended));
  }
}

void TaskAttachmentTransferCoordinator::dispose() {
  disposed_ = true;
  // The queue is emptied before any completion runs; running jobs are left alone and end through
  // run's callback.
  auto queued = std::exchange(queue_, {});
  for (auto& job : queued) job.completion.complete(std::unexpected(coordinatorDisposedError()));
}

}  // namespace velmo
