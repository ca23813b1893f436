/*
 * Turns the attachment rows the store reports into queued transfers and tracks the work that is in
 * flight. start subscribes to the store's actionable rows. dispatch skips rows unchanged since the
 * last emission and hands the rest, in slices, to dispatchOne, which routes each row by device
 * state to the coordinator. uploads_, downloads_, retries_ and deletes_ hold one entry per
 * attachment id, so repeated requests share the running work. The resume methods re-queue failed
 * uploads with chosen error codes once their file is confirmed. stop cancels, disposes the
 * coordinator, then waits for running uploads and downloads before clearing the maps.
 */
#include "velmo/attachment_transfers/transfer_controller.h"

namespace velmo {
namespace {

using Code = TaskAttachmentTransferErrorCode;
using State = TaskAttachmentDeviceState;

std::exception_ptr offlineFailure() {
  return std::make_exception_ptr(
      BackendAttachmentTransferFailure(BackendAttachmentTransferFailureReason::offline, nullptr));
}

// Drops the entry once its work ended, unless a newer one took its place.
void forgetWhenDone(std::map<std::string, TransferCompletion>& entries, const std::string& id,
                    const TransferCompletion& completion, std::weak_ptr<TaskAttachmentTransferController> owner) {
  // Callers look the id up first, so this places a fresh entry.
  entries.emplace(id, completion);
  // The identity check lets a newer completion stored under the same id survive when an older one
  // ends.
  completion.then([&entries, id, identity = completion.identity(), owner](AccountOutcome<void>) {
    // entries is a member of the owner, so once the owner is gone the map must not be touched.
    if (owner.expired()) return;
    if (auto found = entries.find(id); found != entries.end() && found->second.identity() == identity) {
      entries.erase(found);
    }
  });
}

}  // namespace

void ManagedFileChecks::exists(const TaskAttachment& attachment, std::function<void(bool)> answer) {
  // The existence check runs on work_; an error answers false.
  work_.run([files = files_, attachment] { return files->exists(attachment); },
            std::function<void(AccountOutcome<bool>)>(
                [answer = std::move(answer)](AccountOutcome<bool> found) { answer(found && *found); }));
}

void TaskAttachmentTransferController::start() {
  // start acts only once, never after stop, and only with a configured backend.
  if (stopped_ || subscribed_ || !in_.backendConfigured) return;
  subscribed_ = true;
  std::weak_ptr<TaskAttachmentTransferController> weak = weak_from_this();
  rowsSubscription_ = in_.store->watchActionable(
      [weak](std::shared_ptr<const TaskAttachmentTransferRecords> records) {
        // The weak reference keeps the subscription from keeping the controller alive.
        if (auto self = weak.lock()) self->dispatch(*records);
      },
      [](std::exception_ptr) {});  // the watch goes on; the next commit reads again
  if (in_.sessionBecameValid) {
    sessionSubscription_ = in_.sessionBecameValid().subscribe(
        [weak](const bool&) {
          // When the session becomes valid again, failed uploads coded notAuthorized or network
          // are retried; other rows are not dispatched.
          if (auto self = weak.lock()) self->resumeFailed({Code::notAuthorized, Code::network}, false, [](auto) {});
        },
        [](std::exception_ptr) {});
  }
}

void TaskAttachmentTransferController::dispatch(const TaskAttachmentTransferRecords& records) {
  // The count is reset first, so an early return reports zero.
  lastDispatchCount_ = 0;
  if (stopped_ || !in_.backendConfigured) return;
  // The key is (state, updatedAt), so a row is dispatched again whenever either of them changes.
  std::unordered_map<std::string, std::pair<State, Instant>> seen;
  seen.reserve(records.size());
  auto changed = std::make_shared<TaskAttachmentTransferRecords>();
  for (const auto& record : records) {
    const auto key = std::pair(record.deviceState, record.attachment.updatedAt);
    seen.emplace(record.attachment.id, key);
    // A row unchanged since the last emission was dispatched then: its work
    // is queued, running, or recorded on the row (which changes it).
    if (auto found = seen_.find(record.attachment.id); found != seen_.end() && found->second == key) continue;
    changed->push_back(record);
  }
  // Replacing seen_ drops ids that are no longer actionable, so a row that comes back later is
  // dispatched again.
  seen_ = std::move(seen);
  lastDispatchCount_ = changed->size();
  dispatchSlice(std::move(changed), 0);
}

void TaskAttachmentTransferController::dispatchSlice(std::shared_ptr<const TaskAttachmentTransferRecords> records,
                                                     std::size_t from) {
  constexpr std::size_t kSlice = 64;
  // With an application loop, at most 64 rows run per turn. For example, 150 rows run as 0–63,
  // 64–127 and 128–149 over three turns. Without a loop, all rows run at once.
  const std::size_t end = in_.application ? std::min(from + kSlice, records->size()) : records->size();
  for (std::size_t i = from; i < end; ++i) {
    if (stopped_) return;
    dispatchOne((*records)[i]);
  }
  if (end == records->size()) return;
  // The shared records stay alive across posts, and end is where the next slice begins.
  in_.application->post([weak = weak_from_this(), records, end] {
    if (auto self = weak.lock()) self->dispatchSlice(records, end);
  });
}

void TaskAttachmentTransferController::dispatchOne(const TaskAttachmentTransferRecord& record) {
  switch (record.deviceState) {
    case State::pendingUpload:
    case State::uploading:
      enqueueUpload(record.attachment);  // failures are on the row already
      return;
    case State::downloading:
      ensureLocal(record.attachment);
      return;
    case State::deleted:
      enqueueDelete(record.attachment);
      return;
    // These states need no work here; failed rows wait for retry or resume.
    case State::notLocal:
    case State::local:
    case State::uploadFailed:
    case State::downloadFailed:
      return;
  }
}

TransferCompletion TaskAttachmentTransferController::enqueueUpload(const TaskAttachment& attachment) {
  // There is one completion per id, so a repeated request gets the one already running.
  if (auto found = uploads_.find(attachment.id); found != uploads_.end()) return found->second;
  const TransferCompletion completion = in_.coordinator->enqueueUpload(attachment);
  forgetWhenDone(uploads_, attachment.id, completion, weak_from_this());
  return completion;
}

void TaskAttachmentTransferController::enqueueDelete(const TaskAttachment& attachment) {
  // insert fails for an id already being deleted. The id is erased once the delete ends, whether
  // it succeeded or failed.
  if (!deletes_.insert(attachment.id).second) return;
  in_.coordinator->enqueueDelete(attachment).then(
      [weak = weak_from_this(), id = attachment.id](AccountOutcome<void>) {
        if (auto self = weak.lock()) self->deletes_.erase(id);
      });
}

TransferCompletion TaskAttachmentTransferController::ensureLocal(const TaskAttachment& attachment) {
  // After stop, the request is answered at once as done.
  if (stopped_) return TransferCompletion::done();
  if (auto found = downloads_.find(attachment.id); found != downloads_.end()) return found->second;
  TransferCompletion completion;
  // The entry is registered before the asynchronous check, so a second call made during the check
  // shares it.
  forgetWhenDone(downloads_, attachment.id, completion, weak_from_this());
  in_.files->exists(attachment, [weak = weak_from_this(), attachment, completion](bool present) {
    auto self = weak.lock();
    // A file that is already present, or a controller that is gone, both complete as success.
    if (present || !self) return completion.complete({});
    if (!self->in_.backendConfigured) return completion.complete(std::unexpected(offlineFailure()));
    self->in_.coordinator->enqueueDownload(attachment).then(
        [completion](AccountOutcome<void> outcome) { completion.complete(std::move(outcome)); });
  });
  return completion;
}

TransferCompletion TaskAttachmentTransferController::retry(const TaskAttachment& attachment) {
  if (stopped_) return TransferCompletion::done();
  if (auto found = retries_.find(attachment.id); found != retries_.end()) return found->second;
  TransferCompletion completion;
  forgetWhenDone(retries_, attachment.id, completion, weak_from_this());
  // The row's current state decides whether a retry means re-uploading or downloading.
  in_.store->recordFor(attachment.id, [weak = weak_from_this(), attachment, completion](
                                          AccountOutcome<std::optional<TaskAttachmentTransferRecord>> record) {
    auto self = weak.lock();
    // A controller that is gone or stopped answers success without doing any work.
    if (!self || self->stopped_) return completion.complete({});
    if (!record) return completion.complete(std::unexpected(record.error()));
    const auto forward = [completion](AccountOutcome<void> outcome) { completion.complete(std::move(outcome)); };
    // No row, or a row not in uploadFailed, is handled as ensureLocal, so the file ends up on the
    // device.
    if (!*record || (*record)->deviceState != State::uploadFailed) return self->ensureLocal(attachment).then(forward);
    if (!self->in_.backendConfigured) return completion.complete(std::unexpected(offlineFailure()));
    // Only an uploadFailed row is uploaded again, sharing any upload already running.
    self->enqueueUpload(attachment).then(forward);
  });
  return completion;
}

void TaskAttachmentTransferController::resumeInterruptedTransfers(Completion done) {
  // true: rows that are not failed uploads are dispatched along the way.
  resumeFailed({Code::network, Code::server, Code::ticketExpired, Code::rateLimited, Code::uploadFailed}, true,
               std::move(done));
}

void TaskAttachmentTransferController::resumeClaimed(Completion done) {
  // Only unclaimed failures are resumed, and no other rows are dispatched.
  resumeFailed({Code::unclaimed}, false, std::move(done));
}

void TaskAttachmentTransferController::resumeFailed(std::set<Code> codes, bool dispatchOthers, Completion done) {
  // Stopped, or no backend: answered as success with no work.
  if (stopped_ || !in_.backendConfigured) return done({});
  auto shared = std::make_shared<const std::set<Code>>(std::move(codes));
  in_.store->actionable([weak = weak_from_this(), shared, dispatchOthers, done = std::move(done)](
                            AccountOutcome<TaskAttachmentTransferRecords> records) mutable {
    auto self = weak.lock();
    if (!self) return done({});
    if (!records) return done(std::unexpected(records.error()));
    self->resumeEach(std::make_shared<const TaskAttachmentTransferRecords>(std::move(*records)), 0, shared,
                     dispatchOthers, std::move(done));
  });
}

// One record after the other, in order: a held upload waits for its file check.
void TaskAttachmentTransferController::resumeEach(std::shared_ptr<const TaskAttachmentTransferRecords> records,
                                                  std::size_t index,
                                                  std::shared_ptr<const std::set<Code>> codes, bool dispatchOthers,
                                                  Completion done) {
  // Rows that are not failed uploads are handled at once. The loop breaks at the first matching
  // failed upload and continues from index + 1 inside its file check, so the checks run one at a
  // time and in order.
  for (; index < records->size(); ++index) {
    if (stopped_) return done({});
    const auto& record = (*records)[index];
    if (record.deviceState != State::uploadFailed) {
      if (dispatchOthers) dispatchOne(record);
      continue;
    }
    // A failed upload with no code, or with a code not asked for, is skipped.
    if (!record.errorCode || !codes->contains(*record.errorCode)) continue;
    in_.files->exists(record.attachment, [weak = weak_from_this(), records, index, codes, dispatchOthers,
                                          done = std::move(done)](bool present) mutable {
      auto self = weak.lock();
      if (!self) return done({});
      // The upload is re-queued only if its file still exists and stop has not begun.
      if (present && !self->stopped_) self->enqueueUpload((*records)[index].attachment);
      self->resumeEach(records, index + 1, codes, dispatchOthers, std::move(done));
    });
    // done was moved into the callback, which continues the walk; returning here keeps done from
    // running twice.
    return;
  }
  done({});
}

TransferCompletion TaskAttachmentTransferController::stop() {
  // A second call returns the same completion.
  if (stopping_) return *stopping_;
  stopping_ = TransferCompletion();
  stopped_ = true;
  if (in_.cancellation) in_.cancellation->cancel();
  rowsSubscription_.cancel();
  sessionSubscription_.cancel();
  // dispose fails the coordinator's queued jobs; the running ones end on their own.
  in_.coordinator->dispose();
  // Waits for the running uploads and downloads, whatever their end.
  std::vector<TransferCompletion> running;
  for (const auto& [id, completion] : uploads_) running.push_back(completion);
  for (const auto& [id, completion] : downloads_) running.push_back(completion);
  // One extra count stands for the call below, so stopping completes even when nothing is running.
  // For example, 2 running gives 3, and the third decrement finishes.
  auto left = std::make_shared<std::size_t>(running.size() + 1);
  const auto one = [weak = weak_from_this(), left, stopping = *stopping_](AccountOutcome<void>) {
    // The outcome is ignored: success or failure, each end counts once.
    if (--*left > 0) return;
    if (auto self = weak.lock()) {
      self->uploads_.clear();
      self->downloads_.clear();
      self->retries_.clear();
      self->deletes_.clear();
    }
    stopping.complete({});
  };
  for (const auto& completion : running) completion.then(one);
  // When nothing is running, this call completes stopping at once.
  one({});
  return *stopping_;
}

void TaskAttachmentTransferController::cancelAll(Completion done) { stop().then(std::move(done)); }

}  // namespace velmo
