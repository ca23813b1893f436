/*
 * Runs the upload, download and removal of one task attachment as chains of asynchronous steps,
 * passing a shared job object from callback to callback. Each public call builds a TransferJob.
 * The job reads and writes the attachment's transfer row through the store, checks and writes the
 * managed file on the file thread, and reaches the backend through ticket requests and the
 * transport. A failed attempt is sorted by error type: a cancellation ends the job, an
 * unauthenticated failure may refresh the session once, retryable reasons wait with doubling
 * delays up to the attempt limit, and anything else marks the row failed. A job calls its
 * completion at most once.
 */
#include "velmo/attachment_transfers/transfer_worker.h"

#include <algorithm>

#include "velmo/tasks/domain/task_attachment_rules.h"

namespace velmo {
namespace {

using Reason = BackendAttachmentTransferFailureReason;
using Code = TaskAttachmentTransferErrorCode;

// Builds the error for every cancelled path, so that handleFailure can recognise it by its type.
std::exception_ptr cancelled() { return std::make_exception_ptr(TaskAttachmentTransferCancelled()); }

// Offline, server, rate-limited and expired-ticket failures are retried after a delay. Every other
// reason goes straight to a failed row.
bool isRetryable(Reason reason) {
  return reason == Reason::offline || reason == Reason::server || reason == Reason::rateLimited ||
         reason == Reason::expired;
}

// Rethrows the stored exception to test its type. A match, including a type derived from E, is
// copied into holder, and the returned pointer points into holder, so it is valid only while
// holder lives. Any other type gives null.
template <class E>
const E* errorAs(const std::exception_ptr& error, std::optional<E>& holder) {
  try {
    std::rethrow_exception(error);
  } catch (const E& found) {
    holder.emplace(found);
    return &*holder;
  } catch (...) {
    return nullptr;
  }
}

// The result of checking and writing downloaded bytes on the file thread. The cancelled value
// means the checksum passed but cancellation came before the write.
enum class DownloadWrite { written, mismatch, cancelled };

// One job: its attachment, its attempts and its end.
class TransferJob : public std::enable_shared_from_this<TransferJob> {
 public:
  enum class Kind { upload, download };

  TransferJob(std::shared_ptr<TransferWorkerPorts> ports, TaskAttachment attachment, Kind kind, Completion done)
      : ports_(std::move(ports)), attachment_(std::move(attachment)), kind_(kind), done_(std::move(done)) {}

  // An absent record, or one already local, means there is nothing to send, so the job succeeds
  // without a transfer. Otherwise the file must be found and the row moved into its upload state
  // before the first attempt. A failed record read or row write ends the job with that error and
  // is not retried.
  void startUpload() {
    if (isCancelled()) return finish(std::unexpected(cancelled()));
    // Each callback holds a shared pointer to the job, and these pointers are what keep the job
    // alive after upload() drops its own.
    ports_->store->recordFor(attachment_.id, [self = shared_from_this()](auto record) {
      if (!record) return self->finish(std::unexpected(record.error()));
      if (!*record || (*record)->deviceState == TaskAttachmentDeviceState::local) return self->finish({});
      self->locateFile([self](std::optional<std::filesystem::path> file) {
        if (!file) {
          // Never retried nor reported: only a new pick can bring the file back.
          return self->markFailedThen(Code::fileMissing, std::make_exception_ptr(BackendAttachmentTransferFailure(
                                                             Reason::notFound, nullptr)));
        }
        self->file_ = *file;
        self->write([self](AttachmentTransferRows& rows) {
          rows.beginUpload(self->attachment_.id, self->attachment_.taskId, self->attachment_.byteSize);
        }, [self](AccountOutcome<void> begun) {
          if (!begun) return self->finish(std::unexpected(begun.error()));
          self->runAttempt();
        });
      });
    });
  }

  // A file already on disk makes a download needless: the row is marked through markUploaded and
  // the job ends with that write's outcome. Otherwise the row enters its download state before the
  // first attempt.
  void startDownload() {
    if (isCancelled()) return finish(std::unexpected(cancelled()));
    locateFile([self = shared_from_this()](std::optional<std::filesystem::path> file) {
      if (file) {
        return self->write([self](AttachmentTransferRows& rows) { rows.markUploaded(self->attachment_.id); },
                           [self](AccountOutcome<void> marked) { self->finish(marked); });
      }
      self->write([self](AttachmentTransferRows& rows) {
        rows.beginDownload(self->attachment_.id, self->attachment_.taskId, self->attachment_.byteSize);
      }, [self](AccountOutcome<void> begun) {
        if (!begun) return self->finish(std::unexpected(begun.error()));
        self->runAttempt();
      });
    });
  }

 private:
  bool isCancelled() const { return ports_->cancellation && ports_->cancellation->cancelled(); }

  // Swapping the completion out turns later calls into no-ops, so a late callback cannot report a
  // second time.
  void finish(AccountOutcome<void> outcome) {
    if (auto done = std::exchange(done_, nullptr)) done(std::move(outcome));
  }

  void write(std::function<void(AttachmentTransferRows&)> change, Completion done) {
    ports_->store->write(std::move(change), std::move(done));
  }

  // The managed file when it is there; none when missing (or when the ids name no file).
  void locateFile(std::function<void(std::optional<std::filesystem::path>)> found) {
    // An error from the file thread is folded into none, so the caller treats it like a missing
    // file.
    FileWork(*ports_->fileThread, *ports_->application)
        .run([files = ports_->files, attachment = attachment_]() -> std::optional<std::filesystem::path> {
          if (!files->exists(attachment)) return std::nullopt;
          return files->fileOf(attachment);
        }, std::function<void(AccountOutcome<std::optional<std::filesystem::path>>)>(
               [found = std::move(found)](AccountOutcome<std::optional<std::filesystem::path>> file) {
                 found(file ? *file : std::nullopt);
               }));
  }

  // Records the failure on the row, then ends the job with the error.
  void markFailedThen(Code code, std::exception_ptr error) {
    const bool upload = kind_ == Kind::upload;
    // The row write's own outcome is ignored: the job always ends with the error it was given.
    write([id = attachment_.id, upload, code](AttachmentTransferRows& rows) {
      upload ? rows.markUploadFailed(id, code) : rows.markDownloadFailed(id, code);
    }, [self = shared_from_this(), error](AccountOutcome<void>) { self->finish(std::unexpected(error)); });
  }

  // This check runs before every attempt, including retries and the attempt after a session
  // refresh. Success moves on to afterAttempts, and any error goes to handleFailure.
  void runAttempt() {
    if (isCancelled()) return finish(std::unexpected(cancelled()));
    auto after = [self = shared_from_this()](AccountOutcome<void> outcome) {
      if (outcome) return self->afterAttempts();
      self->handleFailure(outcome.error());
    };
    kind_ == Kind::upload ? uploadAttempt(std::move(after)) : downloadAttempt(std::move(after));
  }

  // The steps run in this order: wait for the task sync gate, request an upload ticket, send the
  // file, confirm, then mark the row. Any failure is handed to done, which runAttempt sends to
  // handleFailure. Ticket and confirm failures are wrapped so that their backend failure type is
  // kept.
  void uploadAttempt(Completion done) {
    ports_->gate->waitForTaskSync([self = shared_from_this(), done](AccountOutcome<void> open) mutable {
      if (!open) return done(open);
      if (self->isCancelled()) return done(std::unexpected(cancelled()));
      self->ports_->transfers->requestUploadTicket(
          self->attachment_.id, [self, done](BackendAttachmentTransfers::TicketResult ticket) mutable {
            if (!ticket) return done(std::unexpected(std::make_exception_ptr(ticket.error())));
            self->ports_->transport->upload(self->file_, *ticket, [self, done](AccountOutcome<void> sent) mutable {
              if (!sent) return done(sent);
              // The bytes are stored but unconfirmed: the row stays uploading for the next start.
              if (self->isCancelled()) return done(std::unexpected(cancelled()));
              self->ports_->transfers->confirmUpload(
                  self->attachment_.id, [self, done](Result<void, BackendAttachmentTransferFailure> confirmed) mutable {
                    if (!confirmed) return done(std::unexpected(std::make_exception_ptr(confirmed.error())));
                    self->write([self](AttachmentTransferRows& rows) { rows.markUploaded(self->attachment_.id); },
                                std::move(done));
                  });
            });
          });
    });
  }

  // The row is not touched here. The bytes are kept in bytes_ for afterAttempts to check and
  // write.
  void downloadAttempt(Completion done) {
    ports_->transfers->requestDownloadTicket(
        attachment_.id, [self = shared_from_this(), done](BackendAttachmentTransfers::TicketResult ticket) mutable {
          if (!ticket) return done(std::unexpected(std::make_exception_ptr(ticket.error())));
          // The transport gets the smaller of the declared size and the rules' maximum. A declared
          // size above the maximum still caps the download at the maximum.
          const std::int64_t limit = std::min(self->attachment_.byteSize, TaskAttachmentRules::maxByteSize);
          self->ports_->transport->download(*ticket, limit, [self, done](AccountOutcome<std::string> bytes) mutable {
            if (!bytes) return done(std::unexpected(bytes.error()));
            self->bytes_ = std::move(*bytes);
            done({});
          });
        });
  }

  // After a successful last attempt: an upload is done, a download is checked and written.
  void afterAttempts() {
    if (kind_ == Kind::upload) return finish({});
    // The bytes move into a shared string that the file-thread task holds, which leaves bytes_
    // moved-from.
    auto bytes = std::make_shared<std::string>(std::move(bytes_));
    FileWork(*ports_->fileThread, *ports_->application)
        .run([files = ports_->files, attachment = attachment_, bytes, cancellation = ports_->cancellation] {
          // The stored checksum is lowercased before the comparison, and the hash of the bytes is
          // compared exactly as sha256Hex returns it.
          std::string expected = attachment.sha256;
          std::ranges::transform(expected, expected.begin(), [](unsigned char c) { return std::tolower(c); });
          if (sha256Hex(*bytes) != expected) return DownloadWrite::mismatch;
          // Cancellation is checked after hashing and before writing, so a job cancelled at this
          // point writes no file.
          if (cancellation && cancellation->cancelled()) return DownloadWrite::cancelled;
          files->write(attachment, *bytes);
          return DownloadWrite::written;
        }, std::function<void(AccountOutcome<DownloadWrite>)>([self = shared_from_this()](AccountOutcome<DownloadWrite> written) {
          // A failed file-thread task becomes a failed download row, with no retry and no report.
          if (!written) return self->markFailedThen(Code::downloadFailed, written.error());
          switch (*written) {
            case DownloadWrite::mismatch:
              // A checksum mismatch is neither retried nor reported. The caller sees the malformed
              // reason, and the row gets checksumMismatch.
              return self->markFailedThen(Code::checksumMismatch, std::make_exception_ptr(BackendAttachmentTransferFailure(
                                                                      Reason::malformed, nullptr)));
            case DownloadWrite::cancelled:
              return self->finish(std::unexpected(cancelled()));
            case DownloadWrite::written:
              // Even after the file is written, a failed row write still ends with a failed
              // download row.
              self->write([self](AttachmentTransferRows& rows) { rows.markUploaded(self->attachment_.id); },
                          [self](AccountOutcome<void> marked) {
                            if (!marked) return self->markFailedThen(Code::downloadFailed, marked.error());
                            self->finish({});
                          });
          }
        }));
  }

  // The order matters. A cancellation ends the job first. An error of any type other than a
  // backend transfer failure then marks the row failed with the generic code for the job kind,
  // skipping retry and reporting. Only backend transfer failures reach the refresh and retry
  // logic.
  void handleFailure(const std::exception_ptr& error) {
    std::optional<TaskAttachmentTransferCancelled> cancel;
    if (errorAs(error, cancel)) return finish(std::unexpected(error));
    std::optional<BackendAttachmentTransferFailure> failure;
    if (!errorAs(error, failure)) {
      return markFailedThen(kind_ == Kind::upload ? Code::uploadFailed : Code::downloadFailed, error);
    }
    // An unauthenticated failure refreshes the session at most once per job, and only when a
    // session port exists.
    if (failure->reason() == Reason::unauthenticated && !refreshed_ && ports_->session) {
      return ports_->session->refresh(
          [self = shared_from_this(), error](Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure> token) {
            // A new token counts as a new attempt and retries at once, with no delay. A refresh
            // that succeeds without a token keeps the original unauthenticated error, which is not
            // retryable. A failed refresh is recast as offline, so it is retried.
            if (token && *token) {
              self->refreshed_ = true;
              ++self->attempt_;
              return self->runAttempt();
            }
            if (token) return self->retryOrGiveUp(error);
            self->retryOrGiveUp(std::make_exception_ptr(
                BackendAttachmentTransferFailure(Reason::offline, std::make_exception_ptr(token.error()))));
          });
    }
    retryOrGiveUp(error);
  }

  // Only a BackendAttachmentTransferFailure is passed in, from handleFailure or the refresh path.
  void retryOrGiveUp(const std::exception_ptr& error) {
    std::optional<BackendAttachmentTransferFailure> failure;
    errorAs(error, failure);
    if (isRetryable(failure->reason()) && attempt_ < ports_->attemptLimit) {
      // The delay doubles with each attempt. With a base delay B, attempt 1 waits B, attempt 2
      // waits 2B and attempt 3 waits 4B.
      const auto delay = ports_->baseDelay * (1 << (attempt_ - 1));
      // A cancellation during the wait ends the job as cancelled instead of starting the next
      // attempt.
      return cancellableWait(*ports_->application, ports_->cancellation, delay,
                             [self = shared_from_this()](bool wasCancelled) {
                               if (wasCancelled) return self->finish(std::unexpected(cancelled()));
                               ++self->attempt_;
                               self->runAttempt();
                             });
    }
    // Reporting happens only at give-up time, and only for failures that are not expected.
    if (!failure->isExpected() && ports_->report) {
      ports_->report(error, kind_ == Kind::upload ? "Uploading an attachment" : "Downloading an attachment",
                     attachment_);
    }
    markFailedThen(errorCodeForFailure(failure->reason()), error);
  }

  std::shared_ptr<TransferWorkerPorts> ports_;
  TaskAttachment attachment_;
  Kind kind_;
  Completion done_;
  std::filesystem::path file_;
  std::string bytes_;
  int attempt_ = 1;
  bool refreshed_ = false;
};

}  // namespace

// Maps each backend reason to the code stored on a failed row. The fallback after the switch
// covers a value outside the listed reasons.
TaskAttachmentTransferErrorCode errorCodeForFailure(BackendAttachmentTransferFailureReason reason) {
  switch (reason) {
    case Reason::unauthenticated: return Code::notAuthorized;
    case Reason::notFound: return Code::notAvailable;
    case Reason::conflict: return Code::conflict;
    case Reason::offline: return Code::network;
    case Reason::server: return Code::server;
    case Reason::malformed: return Code::malformed;
    case Reason::rateLimited: return Code::rateLimited;
    case Reason::expired: return Code::ticketExpired;
    case Reason::unclaimed: return Code::unclaimed;
  }
  return Code::malformed;
}

void RemoteTaskAttachmentTransferWorker::upload(const TaskAttachment& attachment, Completion done) {
  // The temporary shared pointer is released right after the start call. The job lives on through
  // the pointers its pending callbacks hold.
  std::make_shared<TransferJob>(ports_, attachment, TransferJob::Kind::upload, std::move(done))->startUpload();
}

void RemoteTaskAttachmentTransferWorker::download(const TaskAttachment& attachment, Completion done) {
  std::make_shared<TransferJob>(ports_, attachment, TransferJob::Kind::download, std::move(done))->startDownload();
}

// With no record there is nothing to remove, so the call succeeds without touching files.
// Otherwise the file is removed on the file thread before the row. If the removal fails, the row
// stays and the error is returned.
void RemoteTaskAttachmentTransferWorker::remove(const TaskAttachment& attachment, Completion done) {
  if (ports_->cancellation && ports_->cancellation->cancelled()) return done(std::unexpected(cancelled()));
  // This copy keeps the ports alive for the callbacks, whatever happens to the worker.
  auto ports = ports_;
  ports->store->recordFor(attachment.id, [ports, attachment, done = std::move(done)](
                                             AccountOutcome<std::optional<TaskAttachmentTransferRecord>> record) mutable {
    if (!record) return done(std::unexpected(record.error()));
    if (!*record) return done({});
    FileWork(*ports->fileThread, *ports->application)
        .run([files = ports->files, attachment] { files->remove(attachment); },
             std::function<void(AccountOutcome<void>)>([ports, id = attachment.id, done = std::move(done)](
                                                           AccountOutcome<void> removed) mutable {
               if (!removed) return done(removed);
               ports->store->write([id](AttachmentTransferRows& rows) { rows.removeRecord(id); }, std::move(done));
             }));
  });
}

}  // namespace velmo
