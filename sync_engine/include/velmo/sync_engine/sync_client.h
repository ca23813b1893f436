#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/sync_engine/sync_control.h"
#include "velmo/sync_engine/sync_status.h"
#include "velmo/sync_engine/sync_stream.h"

namespace velmo {

class HttpClient;
class LocalDatabase;

// Where and as whom to sync.
struct SyncCredentials {
  std::string endpoint;  // the sync service's address
  std::string token;
  std::string userId;
};

// What the client asks of the application while connected; every answer
// comes on the application thread.
class SyncClientConnector {
 public:
  virtual ~SyncClientConnector() = default;
  // None: no session, stay offline.
  virtual void fetchCredentials(Callback<Outcome<std::optional<SyncCredentials>>> done) = 0;
  // The service refused the last token: the next fetch renews the session.
  virtual void invalidateCredentials() = 0;
  // Uploads the oldest queued transaction; false when the queue was empty.
  virtual void uploadData(Callback<Outcome<bool>> done) = 0;
  // The batch in flight is given up (the queue was cleared, the client is
  // going): whatever it answers must not complete the queue.
  virtual void abandonUploads() {}
};

// The client's state: the extension's own status and what the client adds.
struct SyncClientStatus {
  nlohmann::json core = nlohmann::json::object();  // connected, connecting, downloading, priority_status
  bool uploading = false;
  std::exception_ptr uploadError;    // the last upload round's, until one succeeds
  std::exception_ptr downloadError;  // the last iteration's, until a sync completes

  bool connected() const { return core.value("connected", false); }
  // The facts the status and diagnostics are made of.
  SyncClientFacts facts() const;
  bool operator==(const SyncClientStatus&) const = default;
};

// The client loop around the replication extension: it starts an iteration,
// opens the sync stream the extension asks for with fresh credentials, feeds
// every line to the extension on the storage scheduler and carries out what
// the extension answers (status, credentials, closing); when the stream ends
// it tries again after the retry delay until disconnected. While connected it
// also drains the upload queue through the connector whenever a local write
// queues a change, then asks the service for a write checkpoint so that the
// next checkpoint is applied once it holds the uploads.
//
// Calls belong to the application thread; database work is posted to the
// storage scheduler and the network runs on worker threads (the stream's own,
// the HTTP client's). Uploads go one batch at a time, in queue order: a round
// started by a connect or a retry waits for the batch still in flight.
//
// Made by `create` and owned by shared_ptr: work on other threads holds the
// storage-side state strongly and the client weakly, locked on the
// application thread for the whole continuation. Destroying the client
// cancels its stream and timers without waiting and abandons its batch; the
// database must stay open until the storage work already posted has run.
class SyncClient : public std::enable_shared_from_this<SyncClient> {
 public:
  struct Options {
    std::reference_wrapper<LocalDatabase> database;
    std::reference_wrapper<Scheduler> storage;
    std::reference_wrapper<Scheduler> application;
    // Write checkpoints are asked for through it.
    std::shared_ptr<HttpClient> http;
    std::function<void(const std::string& severity, const std::string& line)> log;
    std::chrono::milliseconds retryDelay{5000};
  };

  static std::shared_ptr<SyncClient> create(Options options);
  ~SyncClient();
  SyncClient(const SyncClient&) = delete;
  SyncClient& operator=(const SyncClient&) = delete;

  // Starts syncing with the connector; when already started, starts again
  // at once with the new one.
  void connect(std::shared_ptr<SyncClientConnector> connector);
  // Cancels the stream and stops the iteration; `done` once stopped.
  void disconnect(std::function<void()> done = {});
  // Disconnects, then empties every synced table and the upload queue.
  void disconnectAndClear(std::function<void(Outcome<void>)> done);
  // Whether connect was called and disconnect not since.
  bool isStarted() const { return connector_ != nullptr; }

  const SyncClientStatus& status() const { return status_; }
  // Every change of the status.
  Observable<SyncClientStatus> statuses() const { return statuses_.observable(); }

 private:
  // What storage work uses: kept alive by each job, so the client may go meanwhile.
  struct StorageSide {
    explicit StorageSide(LocalDatabase& opened) : database(opened), control(opened) {}
    LocalDatabase& database;
    SyncControl control;
    Subscription queueWatch;
  };

  explicit SyncClient(Options options);
  void start();

  void startIteration();
  void stopIteration(std::function<void()> done);
  void handle(const std::vector<SyncInstruction>& instructions, std::uint64_t iteration);
  // Runs a command on the storage scheduler and handles its answer back here.
  void command(std::function<std::vector<SyncInstruction>(SyncControl&)> run, std::uint64_t iteration,
               std::function<void()> then = {});
  void report(const std::vector<SyncInstruction>& instructions);
  void establish(nlohmann::json request, std::uint64_t iteration);
  void streamEnded(std::uint64_t iteration, SyncStream::End end);
  void restart(std::uint64_t iteration, std::chrono::milliseconds delay);
  void stopStream();
  void refreshCredentials(std::uint64_t iteration);

  // The upload loop.
  void watchUploadQueue();
  void triggerUpload();
  void uploadStep(std::uint64_t round);
  void sendBatch(std::uint64_t round);
  void batchAnswered(std::uint64_t batch, std::uint64_t round, Outcome<bool> handled);
  void abandonBatch();
  void uploadsDrained(std::uint64_t round);
  void requestWriteCheckpoint(std::uint64_t round, std::int64_t sequence);
  void sendWriteCheckpointRequest(std::uint64_t round, std::int64_t sequence, const std::string& clientId,
                                  const SyncCredentials& credentials);
  void applyWriteCheckpoint(std::uint64_t round, std::int64_t sequence, std::string checkpoint);
  void uploadRoundEnded(std::uint64_t round, std::exception_ptr error);

  void update(const std::function<void(SyncClientStatus&)>& change);
  // Runs `work` with the storage side on the storage scheduler, then `then`
  // with its outcome on the application thread while the client lives.
  template <class T>
  void onStorage(std::type_identity_t<std::function<T(StorageSide&)>> work,
                 std::type_identity_t<std::function<void(SyncClient&, Outcome<T>)>> then);
  // A callback for the application thread that reaches the client only while it lives.
  template <class... Args>
  std::function<void(Args...)> whileAlive(std::type_identity_t<std::function<void(SyncClient&, Args...)>> work);

  Options options_;
  std::shared_ptr<StorageSide> storageSide_;
  std::shared_ptr<SyncClientConnector> connector_;
  std::uint64_t iteration_ = 0;  // stale callbacks of an older stream are ignored
  bool streaming_ = false;       // an iteration's stream is open: uploads can be announced
  bool sawLine_ = false;
  std::unique_ptr<SyncStream> stream_;
  SyncClientStatus status_;
  Subject<SyncClientStatus> statuses_;
  std::optional<Scheduler::TimerId> retryTimer_;

  std::uint64_t uploadRound_ = 0;  // a round of a former connection is ignored
  bool uploadRunning_ = false;
  bool uploadAgain_ = false;       // a change was queued during the round
  std::optional<Scheduler::TimerId> uploadRetryTimer_;

  // The batch in flight, with the connector that sends it, kept until it
  // answers even when a connect replaces the connector; a round that wants to
  // upload meanwhile waits for it.
  std::uint64_t batch_ = 0;
  std::shared_ptr<SyncClientConnector> batchConnector_;
  std::optional<std::uint64_t> waitingRound_;
};

}  // namespace velmo
