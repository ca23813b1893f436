#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/sync_engine/sync_control.h"
#include "velmo/sync_engine/sync_stream.h"

namespace velmo {

class LocalDatabase;

// Where and as whom to sync.
struct SyncCredentials {
  std::string endpoint;  // the sync service's address
  std::string token;
};

// The client loop around the replication extension: it starts an iteration,
// opens the sync stream the extension asks for with fresh credentials, feeds
// every line to the extension on the storage scheduler and carries out what
// the extension answers (status, credentials, closing); when the stream ends
// it tries again after the retry delay until disconnected.
//
// Calls belong to the application thread; database work is posted to the
// storage scheduler and the network runs on the stream's worker thread.
class SyncClient {
 public:
  struct Options {
    std::reference_wrapper<LocalDatabase> database;
    std::reference_wrapper<Scheduler> storage;
    std::reference_wrapper<Scheduler> application;
    // Asks for credentials; `invalidate` when the service refused the last
    // token. None answers: no session, stay offline.
    std::function<void(bool invalidate, std::function<void(std::optional<SyncCredentials>)>)> fetchCredentials;
    // Called once the first line of an iteration arrived, so changes made
    // offline go up.
    std::function<void()> onFirstLine;
    std::function<void(const std::string& severity, const std::string& line)> log;
    std::chrono::milliseconds retryDelay{5000};
  };

  explicit SyncClient(Options options);
  ~SyncClient();
  SyncClient(const SyncClient&) = delete;
  SyncClient& operator=(const SyncClient&) = delete;

  void connect();
  // Cancels the stream and stops the iteration; `done` once stopped.
  void disconnect(std::function<void()> done = {});
  bool isConnected() const { return wanted_; }

  // After an upload: lets the extension know, on the storage scheduler.
  void uploadCompleted();

  // The extension's status as it reported it last (connected, connecting,
  // downloading, priority_status).
  const nlohmann::json& status() const { return status_; }
  Observable<nlohmann::json> statuses() const { return statuses_.observable(); }

 private:
  void startIteration();
  void handle(const std::vector<SyncInstruction>& instructions, std::uint64_t iteration);
  // Runs a command on the storage scheduler and handles its answer back here.
  void command(std::function<std::vector<SyncInstruction>(SyncControl&)> run, std::uint64_t iteration,
               std::function<void()> then = {});
  void report(const std::vector<SyncInstruction>& instructions);
  void establish(nlohmann::json request, std::uint64_t iteration);
  void restart(std::uint64_t iteration, std::chrono::milliseconds delay);
  void stopStream();

  Options options_;
  SyncControl control_;
  bool wanted_ = false;
  std::uint64_t iteration_ = 0;  // stale callbacks of an older stream are ignored
  bool sawLine_ = false;
  std::unique_ptr<SyncStream> stream_;
  nlohmann::json status_ = nlohmann::json::object();
  Subject<nlohmann::json> statuses_;
  std::optional<Scheduler::TimerId> retryTimer_;
  bool invalidate_ = false;  // the service refused the last token
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace velmo
