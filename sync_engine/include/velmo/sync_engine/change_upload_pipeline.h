#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmo/backend/change_upload.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/sync_engine/client_change.h"

namespace velmo {

class ErrorReportSink;

enum class TransientClientChangeReason { network, rateLimited, authentication, server, unknown };
std::string toString(TransientClientChangeReason reason);

// Why a batch did not go through. Transient: the transaction stays queued and
// is sent again later. Permanent: the backend refused the batch as a whole.
class ClientChangeFailure : public std::runtime_error {
 public:
  static ClientChangeFailure transient(TransientClientChangeReason reason, std::exception_ptr cause);
  static ClientChangeFailure permanent(std::exception_ptr cause);

  bool isTransient() const { return reason_.has_value(); }
  // The reason of a transient failure.
  TransientClientChangeReason reason() const { return reason_.value(); }
  const std::exception_ptr& cause() const { return cause_; }
  // Part of normal operation, never sent to error reporting.
  bool isExpected() const;

 private:
  ClientChangeFailure(std::optional<TransientClientChangeReason> reason, std::exception_ptr cause,
                      const std::string& text)
      : std::runtime_error(text), reason_(reason), cause_(std::move(cause)) {}
  std::optional<TransientClientChangeReason> reason_;
  std::exception_ptr cause_;
};

ClientChangeFailure toClientChangeFailure(const BackendChangeUploadFailure& failure);

// How one upload batch ended, published once per batch.
enum class UploadOutcome { applied, refused, transientFailure };

// Sends one batch and answers with the refused changes (empty: all applied).
class ClientChangeTransport {
 public:
  virtual ~ClientChangeTransport() = default;
  // `done` runs on the application thread; a failure is a ClientChangeFailure
  // or, for anything else, the error itself. The key is the transaction's own.
  virtual void apply(std::vector<ClientChange> changes, std::string idempotencyKey,
                     Callback<Outcome<std::vector<ClientChange>>> done) = 0;
};

// The backend's change upload as the transport.
class ClientChangeTransportAdapter final : public ClientChangeTransport {
 public:
  // The upload must outlive the adapter (the backend facade lives for the run).
  explicit ClientChangeTransportAdapter(BackendChangeUpload& upload) : upload_(upload) {}
  void apply(std::vector<ClientChange> changes, std::string idempotencyKey,
             Callback<Outcome<std::vector<ClientChange>>> done) override;

 private:
  BackendChangeUpload& upload_;
};

// Takes the oldest queued transaction, sends it as one batch and completes it
// when applied or refused; a transient failure leaves it queued. The queue is
// read and completed on the storage scheduler; the transport answers on the
// application thread.
//
// Owned by shared_ptr (`create`): storage work holds the change source, and
// each continuation reaches the pipeline through a weak reference locked on
// the application thread. A batch abandoned (by `abandon` or by destroying
// the pipeline) neither completes the queue nor answers.
class ChangeUploadPipeline : public std::enable_shared_from_this<ChangeUploadPipeline> {
 public:
  struct Hooks {
    std::function<void(UploadOutcome)> publish;  // the engine's outcome stream
    std::function<void()> refreshSession;        // after an authentication failure
    std::shared_ptr<ErrorReportSink> reporter;   // unexpected failures, once per run of one reason
  };

  // The schedulers must outlive the pipeline and the work it posted.
  static std::shared_ptr<ChangeUploadPipeline> create(std::shared_ptr<PowerSyncClientChangeSource> source,
                                                      Scheduler& storage, Scheduler& application,
                                                      std::shared_ptr<ClientChangeTransport> transport, Hooks hooks);
  ~ChangeUploadPipeline() { abandon(); }
  ChangeUploadPipeline(const ChangeUploadPipeline&) = delete;
  ChangeUploadPipeline& operator=(const ChangeUploadPipeline&) = delete;

  // Uploads at most one transaction. `done` (on the application thread) gets
  // false for an empty queue, true once a transaction was handled, or the
  // failure that keeps it queued.
  void uploadNext(Callback<Outcome<bool>> done);
  // Gives up the batch in flight: its reply is dropped.
  void abandon();

 private:
  // Set once the batch is abandoned; read on both threads.
  using BatchState = std::shared_ptr<std::atomic<bool>>;

  ChangeUploadPipeline(std::shared_ptr<PowerSyncClientChangeSource> source, Scheduler& storage,
                       Scheduler& application, std::shared_ptr<ClientChangeTransport> transport, Hooks hooks);
  void send(ClientChangeTransaction transaction, BatchState batch, Callback<Outcome<bool>> done);
  void finish(const ClientChangeTransaction& transaction, bool refused, BatchState batch,
              Callback<Outcome<bool>> done);
  void failed(std::exception_ptr error, Callback<Outcome<bool>> done);

  std::shared_ptr<PowerSyncClientChangeSource> source_;
  Scheduler& storage_;
  Scheduler& application_;
  std::shared_ptr<ClientChangeTransport> transport_;
  Hooks hooks_;
  std::optional<TransientClientChangeReason> lastReportedReason_;
  BatchState inFlight_;
};

// True while the last finished batch had refused changes.
class RefusedChange {
 public:
  explicit RefusedChange(const Observable<UploadOutcome>& outcomes);
  bool value() const { return refused_; }
  // Each new value of the flag.
  Observable<bool> changes() const { return changes_.observable(); }
  // The account's local data was cleared: nothing refused is left to show.
  void cleared() { set(false); }

 private:
  void set(bool refused);
  bool refused_ = false;
  Subject<bool> changes_;
  Subscription subscription_;
};

}  // namespace velmo
