#include "velmo/sync_engine/sync_client.h"

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/http_client.h"
#include "velmo/base/bounded_json.h"
#include "velmo/base/errors.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/sync_errors.h"
#include "velmo/sync_engine/synced_database.h"

namespace velmo {

namespace in = sync_instruction;

namespace {

// The priority of a complete sync: a status entry at or below it (higher
// numbers) tells when everything was last synced.
constexpr std::int64_t kFullSyncPriority = 2147483647;

std::optional<double> downloadProgress(const nlohmann::json& downloading) {
  double downloaded = 0;
  double total = 0;
  const auto buckets = downloading.value("buckets", nlohmann::json::object());
  for (const auto& [name, bucket] : buckets.items()) {
    if (bucket.value("priority", kFullSyncPriority) > kFullSyncPriority) continue;
    downloaded += bucket.value("since_last", 0.0);
    total += bucket.value("target_count", 0.0) - bucket.value("at_last", 0.0);
  }
  return total == 0 ? 0.0 : downloaded / total;
}

// The extension counts last-synced times in microseconds since the epoch.
std::optional<Instant> instantOfMicroseconds(const nlohmann::json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  return Instant{std::chrono::microseconds(value.get<std::int64_t>())};
}

}  // namespace

SyncClientFacts SyncClientStatus::facts() const {
  SyncClientFacts facts;
  facts.connected = core.value("connected", false);
  facts.connecting = core.value("connecting", false);
  if (const auto downloading = core.find("downloading"); downloading != core.end() && downloading->is_object()) {
    facts.downloading = true;
    facts.progress = downloadProgress(*downloading);
  }
  facts.uploading = uploading;
  // Without the extension's status nothing is known yet.
  if (const auto priorities = core.find("priority_status"); priorities != core.end() && priorities->is_array()) {
    facts.hasSynced = false;
    for (const auto& entry : *priorities) {
      if (entry.value("priority", 0) < kFullSyncPriority) continue;
      const auto hasSynced = entry.find("has_synced");
      facts.hasSynced = hasSynced != entry.end() && hasSynced->is_boolean() && hasSynced->get<bool>();
      facts.lastSyncedAt = instantOfMicroseconds(entry.value("last_synced_at", nlohmann::json()));
      break;
    }
  }
  facts.uploadError = uploadError;
  facts.downloadError = downloadError;
  return facts;
}

SyncClient::SyncClient(Options options) : options_(std::move(options)), control_(options_.database.get()) {
  watchUploadQueue();
  // What the file says about earlier syncs, before any connection.
  onStorage([this, alive = alive_] {
    if (!*alive) return;
    nlohmann::json offline;
    try {
      offline = control_.offlineStatus();
    } catch (...) {
      return;  // the status stays unknown until an iteration reports
    }
    options_.application.get().post([this, alive, offline = std::move(offline)] {
      if (*alive) update([&](SyncClientStatus& status) { status.core = offline; });
    });
  });
}

SyncClient::~SyncClient() {
  *alive_ = false;
  if (retryTimer_) options_.application.get().cancel(*retryTimer_);
  if (uploadRetryTimer_) options_.application.get().cancel(*uploadRetryTimer_);
  stopStream();
  options_.storage.get().post([watch = queueWatch_] { watch->cancel(); });
}

template <class Work>
void SyncClient::onStorage(Work work) {
  options_.storage.get().post(std::move(work));
}

void SyncClient::update(const std::function<void(SyncClientStatus&)>& change) {
  SyncClientStatus next = status_;
  change(next);
  if (next == status_) return;
  status_ = std::move(next);
  statuses_.emit(status_);
}

void SyncClient::connect(std::shared_ptr<SyncClientConnector> connector) {
  const bool restarting = connector_ != nullptr;
  connector_ = std::move(connector);
  ++uploadRound_;
  uploadRunning_ = false;
  if (uploadRetryTimer_) options_.application.get().cancel(*std::exchange(uploadRetryTimer_, std::nullopt));
  if (!restarting) return startIteration();
  stopIteration([this, alive = alive_] {
    if (*alive && connector_) startIteration();
  });
}

void SyncClient::disconnect(std::function<void()> done) {
  connector_.reset();
  ++uploadRound_;
  uploadRunning_ = false;
  if (uploadRetryTimer_) options_.application.get().cancel(*std::exchange(uploadRetryTimer_, std::nullopt));
  stopIteration([this, alive = alive_, done = std::move(done)] {
    if (!*alive) return;
    update([](SyncClientStatus& status) {
      status.core["connected"] = false;
      status.core["connecting"] = false;
      status.core["downloading"] = nullptr;
      status.uploading = false;
    });
    if (done) done();
  });
}

void SyncClient::disconnectAndClear(std::function<void(Outcome<void>)> done) {
  disconnect([this, alive = alive_, done = std::move(done)] {
    onStorage([this, alive, done] {
      if (!*alive) return;
      Outcome<void> result;
      nlohmann::json offline;
      try {
        auto& database = options_.database.get();
        database.transaction([&] { database.select("SELECT powersync_clear(1)"); });
        offline = control_.offlineStatus();
      } catch (...) {
        result = currentError();
      }
      options_.application.get().post([this, alive, done, result, offline = std::move(offline)] {
        if (!*alive) return;
        if (result) update([&](SyncClientStatus& status) { status = SyncClientStatus{offline}; });
        done(result);
      });
    });
  });
}

void SyncClient::startIteration() {
  const std::uint64_t iteration = ++iteration_;
  sawLine_ = false;
  streaming_ = false;
  const nlohmann::json options = {{"parameters", nlohmann::json::object()},
                                  {"schema", nlohmann::json::parse(buildPowerSyncSchema())}};
  command([options](SyncControl& control) { return control.start(options); }, iteration);
}

void SyncClient::stopIteration(std::function<void()> done) {
  ++iteration_;
  streaming_ = false;
  if (retryTimer_) options_.application.get().cancel(*std::exchange(retryTimer_, std::nullopt));
  stopStream();
  command([](SyncControl& control) { return control.stop(); }, iteration_, std::move(done));
}

void SyncClient::command(std::function<std::vector<SyncInstruction>(SyncControl&)> run, std::uint64_t iteration,
                         std::function<void()> then) {
  onStorage([this, alive = alive_, run = std::move(run), iteration, then = std::move(then)] {
    if (!*alive) return;
    std::vector<SyncInstruction> instructions;
    std::exception_ptr failure;
    try {
      instructions = run(control_);
    } catch (const std::exception& error) {
      failure = std::current_exception();
      instructions.emplace_back(in::LogLine{"WARNING", error.what()});
      instructions.emplace_back(in::CloseStream{});
    }
    options_.application.get().post([this, alive, instructions = std::move(instructions), failure, iteration, then] {
      if (!*alive) return;
      if (failure && iteration == iteration_) update([&](SyncClientStatus& status) { status.downloadError = failure; });
      handle(instructions, iteration);
      if (then) then();
    });
  });
}

void SyncClient::report(const std::vector<SyncInstruction>& instructions) {
  for (const auto& instruction : instructions) {
    if (const auto* log = std::get_if<in::LogLine>(&instruction); log && options_.log) {
      options_.log(log->severity, log->line);
    } else if (const auto* status = std::get_if<in::UpdateStatus>(&instruction)) {
      update([&](SyncClientStatus& next) { next.core = status->status; });
    } else if (std::holds_alternative<in::DidCompleteSync>(instruction)) {
      update([](SyncClientStatus& next) { next.downloadError = nullptr; });
    }
  }
}

void SyncClient::handle(const std::vector<SyncInstruction>& instructions, std::uint64_t iteration) {
  report(instructions);
  // What an older or stopped iteration asks for is no longer wanted.
  if (iteration != iteration_ || !connector_) return;
  for (const auto& instruction : instructions) {
    if (const auto* establishStream = std::get_if<in::EstablishStream>(&instruction)) {
      establish(establishStream->request, iteration);
    } else if (const auto* close = std::get_if<in::CloseStream>(&instruction)) {
      // Hidden closes (a renewed token) start again at once; others after the delay.
      restart(iteration, close->hideDisconnect ? std::chrono::milliseconds(0) : options_.retryDelay);
      return;
    } else if (const auto* fetch = std::get_if<in::FetchCredentials>(&instruction)) {
      connector_->invalidateCredentials();
      // A token about to expire is renewed ahead; the extension then restarts the stream.
      if (!fetch->didExpire) refreshCredentials(iteration);
    }
  }
}

void SyncClient::refreshCredentials(std::uint64_t iteration) {
  connector_->fetchCredentials([this, alive = alive_, iteration](Outcome<std::optional<SyncCredentials>> credentials) {
    if (!*alive || iteration != iteration_ || !credentials || !*credentials) return;
    command([](SyncControl& control) { return control.tokenRefreshed(); }, iteration);
  });
}

void SyncClient::establish(nlohmann::json request, std::uint64_t iteration) {
  connector_->fetchCredentials([this, alive = alive_, iteration, request = std::move(request)](
                                   Outcome<std::optional<SyncCredentials>> credentials) {
    if (!*alive || iteration != iteration_ || !connector_) return;
    if (!credentials || !*credentials) {
      const auto failure = credentials ? std::make_exception_ptr(SyncCredentialsError()) : credentials.error();
      update([&](SyncClientStatus& status) { status.downloadError = failure; });
      return restart(iteration, options_.retryDelay);
    }
    auto onLine = [this, alive, iteration](std::string line) {
      options_.application.get().post([this, alive, iteration, line = std::move(line)]() mutable {
        if (!*alive || iteration != iteration_) return;
        // Changes made while offline go up once the service answers.
        if (!std::exchange(sawLine_, true)) triggerUpload();
        command([line = std::move(line)](SyncControl& control) { return control.processLine(line); }, iteration);
      });
    };
    auto onEnd = [this, alive, iteration](SyncStream::End end) {
      options_.application.get().post([this, alive, iteration, end = std::move(end)] {
        if (*alive) streamEnded(iteration, end);
      });
    };
    const SyncCredentials& given = **credentials;
    stream_ = std::make_unique<SyncStream>(SyncStream::Request{given.endpoint + "/sync/stream", given.token, request.dump()},
                                           std::move(onLine), std::move(onEnd));
    streaming_ = true;
    command([](SyncControl& control) { return control.streamEstablished(); }, iteration);
  });
}

void SyncClient::streamEnded(std::uint64_t iteration, SyncStream::End end) {
  if (iteration != iteration_ || !connector_) return;
  if (end.failure) {
    if (end.status == 401) connector_->invalidateCredentials();
    if (options_.log) options_.log("WARNING", "Sync stream ended: " + describeError(end.failure));
    update([&](SyncClientStatus& status) { status.downloadError = end.failure; });
  }
  command([](SyncControl& control) { return control.streamEnded(); }, iteration);
  restart(iteration, options_.retryDelay);
}

void SyncClient::restart(std::uint64_t iteration, std::chrono::milliseconds delay) {
  if (iteration != iteration_ || !connector_) return;
  stopIteration({});
  retryTimer_ = options_.application.get().postAfter(delay, [this, alive = alive_] {
    if (!*alive) return;
    retryTimer_.reset();
    if (connector_) startIteration();
  });
}

void SyncClient::stopStream() {
  if (stream_) stream_->cancel();
  stream_.reset();
}

void SyncClient::watchUploadQueue() {
  onStorage([this, alive = alive_, watch = queueWatch_] {
    if (!*alive) return;
    *watch = options_.database.get().tableUpdates().subscribe([this, alive](const TableUpdate& tables) {
      if (!tables.contains("ps_crud")) return;
      options_.application.get().post([this, alive] {
        if (*alive) triggerUpload();
      });
    });
  });
}

void SyncClient::triggerUpload() {
  if (!connector_) return;
  if (uploadRunning_) {
    uploadAgain_ = true;
    return;
  }
  if (uploadRetryTimer_) return;  // the retry runs the next round
  uploadRunning_ = true;
  uploadAgain_ = false;
  uploadStep(++uploadRound_);
}

void SyncClient::uploadStep(std::uint64_t round) {
  onStorage([this, alive = alive_, round] {
    if (!*alive) return;
    bool queued = false;
    std::exception_ptr failure;
    try {
      queued = !options_.database.get().select("SELECT 1 FROM ps_crud LIMIT 1").empty();
    } catch (...) {
      failure = std::current_exception();
    }
    options_.application.get().post([this, alive, round, queued, failure] {
      if (!*alive || round != uploadRound_) return;
      if (failure) return uploadRoundEnded(round, failure);
      if (!queued) return uploadsDrained(round);
      update([](SyncClientStatus& status) { status.uploading = true; });
      connector_->uploadData([this, alive, round](Outcome<bool> handled) {
        if (!*alive || round != uploadRound_) return;
        if (!handled) return uploadRoundEnded(round, handled.error());
        update([](SyncClientStatus& status) { status.uploadError = nullptr; });
        uploadStep(round);
      });
    });
  });
}

void SyncClient::uploadsDrained(std::uint64_t round) {
  update([](SyncClientStatus& status) { status.uploading = false; });
  onStorage([this, alive = alive_, round] {
    if (!*alive) return;
    std::optional<std::int64_t> sequence;
    std::exception_ptr failure;
    try {
      sequence = control_.writeCheckpointNeeded();
    } catch (...) {
      failure = std::current_exception();
    }
    options_.application.get().post([this, alive, round, sequence, failure] {
      if (!*alive || round != uploadRound_) return;
      if (sequence && !failure) return requestWriteCheckpoint(round, *sequence);
      uploadRoundEnded(round, failure);
    });
  });
}

void SyncClient::requestWriteCheckpoint(std::uint64_t round, std::int64_t sequence) {
  const auto stale = [this, round] { return round != uploadRound_; };
  const auto applyCheckpoint = [this, alive = alive_, round, sequence, stale](std::string checkpoint) {
    onStorage([this, alive, round, sequence, stale, checkpoint = std::move(checkpoint)] {
      if (!*alive) return;
      bool applied = false;
      std::exception_ptr failure;
      try {
        applied = control_.awaitWriteCheckpoint(checkpoint, sequence);
      } catch (...) {
        failure = std::current_exception();
      }
      options_.application.get().post([this, alive, round, applied, failure, stale] {
        if (!*alive || stale()) return;
        if (applied && streaming_) command([](SyncControl& control) { return control.uploadCompleted(); }, iteration_);
        uploadRoundEnded(round, failure);
      });
    });
  };
  const auto send = [this, alive = alive_, stale, applyCheckpoint](std::string clientId, SyncCredentials credentials) {
    HttpRequest request;
    request.url = credentials.endpoint + "/write-checkpoint2.json?client_id=" + urlEncode(clientId);
    request.headers = {{"Authorization", "Token " + credentials.token}, {"Accept", "application/json"}};
    request.maxResponseBytes = 64 * 1024;
    options_.http->send(std::move(request), [this, alive, stale, applyCheckpoint, round = uploadRound_](
                                                Outcome<HttpResponse> response) {
      if (!*alive || stale()) return;
      try {
        if (!response) std::rethrow_exception(response.error());
        if (response->status >= 300) throw SyncServiceHttpError(response->status, response->body);
        // Bounded like every reply: writing a deeply nested value back out would recurse.
        const auto reply = parseBoundedJson(response->body, {.maxBytes = 64 * 1024, .maxDepth = 16});
        if (!reply) throw FormatError("The write checkpoint reply is not readable.");
        const auto checkpoint = reply->at("data").at("write_checkpoint");
        applyCheckpoint(checkpoint.is_string() ? checkpoint.get<std::string>() : checkpoint.dump());
      } catch (...) {
        uploadRoundEnded(round, std::current_exception());
      }
    });
  };
  onStorage([this, alive = alive_, round, stale, send] {
    if (!*alive) return;
    std::string clientId;
    std::exception_ptr failure;
    try {
      clientId = control_.clientId();
    } catch (...) {
      failure = std::current_exception();
    }
    options_.application.get().post([this, alive, round, stale, send, clientId, failure] {
      if (!*alive || stale()) return;
      if (failure) return uploadRoundEnded(round, failure);
      connector_->fetchCredentials(
          [this, alive, round, stale, send, clientId](Outcome<std::optional<SyncCredentials>> credentials) {
            if (!*alive || stale()) return;
            if (!credentials) return uploadRoundEnded(round, credentials.error());
            if (!*credentials) return uploadRoundEnded(round, std::make_exception_ptr(SyncCredentialsError()));
            send(clientId, **credentials);
          });
    });
  });
}

void SyncClient::uploadRoundEnded(std::uint64_t round, std::exception_ptr error) {
  if (round != uploadRound_) return;
  uploadRunning_ = false;
  if (error) {
    if (options_.log) options_.log("WARNING", "Upload failed: " + describeError(error));
    update([&](SyncClientStatus& status) {
      status.uploading = false;
      status.uploadError = error;
    });
    uploadRetryTimer_ = options_.application.get().postAfter(options_.retryDelay, [this, alive = alive_] {
      if (!*alive) return;
      uploadRetryTimer_.reset();
      triggerUpload();
    });
    return;
  }
  if (std::exchange(uploadAgain_, false)) triggerUpload();
}

}  // namespace velmo
