/*
 * Drives the download stream and the upload loop, and publishes a status that merges the
 * extension's reported status with upload and download errors. Database work runs on the storage
 * scheduler through onStorage, and its answers come back on the application scheduler behind a
 * weak pointer, so a destroyed client ignores them. Download follows an iteration counter: each
 * start or stop bumps it, and any answer, stream line or timer tagged with an older iteration is
 * dropped. Uploads follow a round counter the same way: they send one connector batch at a time
 * until the queue is empty, then request a write checkpoint.
 */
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

// Progress is the number of lines downloaded since the last checkpoint divided by the lines still
// expected, leaving out buckets whose priority number is above kFullSyncPriority. For example,
// since_last 30, target_count 100 and at_last 40 give 30 / 60 = 0.5. When nothing is expected, the
// result is 0.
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
  // A missing or non-integer value gives no instant.
  if (!value.is_number_integer()) return std::nullopt;
  return Instant{std::chrono::microseconds(value.get<std::int64_t>())};
}

}  // namespace

SyncClientFacts SyncClientStatus::facts() const {
  SyncClientFacts facts;
  // Missing keys read as false. core holds whatever the extension last reported, or is empty
  // before that.
  facts.connected = core.value("connected", false);
  facts.connecting = core.value("connecting", false);
  if (const auto downloading = core.find("downloading"); downloading != core.end() && downloading->is_object()) {
    facts.downloading = true;
    facts.progress = downloadProgress(*downloading);
  }
  facts.uploading = uploading;
  // Without the extension's status nothing is known yet.
  if (const auto priorities = core.find("priority_status"); priorities != core.end() && priorities->is_array()) {
    // hasSynced becomes definite only when priority_status is present. It stays false unless a
    // full-priority entry says otherwise.
    facts.hasSynced = false;
    for (const auto& entry : *priorities) {
      // Entries below kFullSyncPriority are skipped. The first entry at or above it decides both
      // fields, and the loop stops there.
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

std::shared_ptr<SyncClient> SyncClient::create(Options options) {
  // Construction goes through create because start uses weak_from_this, which is empty until a
  // shared_ptr owns the object.
  std::shared_ptr<SyncClient> client(new SyncClient(std::move(options)));
  client->start();
  return client;
}

SyncClient::SyncClient(Options options)
    : options_(std::move(options)), storageSide_(std::make_shared<StorageSide>(options_.database.get())) {}

void SyncClient::start() {
  // The watch is set up before any connect. triggerUpload ignores queue changes until a connector
  // exists.
  watchUploadQueue();
  // What the file says about earlier syncs, before any connection.
  onStorage<nlohmann::json>([](StorageSide& side) { return side.control.offlineStatus(); },
                            [](SyncClient& self, Outcome<nlohmann::json> offline) {
                              // Unreadable: the status stays unknown until an iteration reports.
                              if (offline) self.update([&](SyncClientStatus& status) { status.core = *offline; });
                            });
}

SyncClient::~SyncClient() {
  // By the time the destructor runs, the weak pointer held by already-posted callbacks has
  // expired, so those callbacks do nothing. Only the timers and the stream need cancelling here.
  if (retryTimer_) options_.application.get().cancel(*retryTimer_);
  if (uploadRetryTimer_) options_.application.get().cancel(*uploadRetryTimer_);
  stopStream();
  abandonBatch();
  // The watch subscription lives on the storage side, so it is cancelled there. The captured
  // shared pointer keeps storageSide_ alive until then.
  options_.storage.get().post([side = storageSide_] { side->queueWatch.cancel(); });
}

template <class T>
void SyncClient::onStorage(std::type_identity_t<std::function<T(StorageSide&)>> work,
                           std::type_identity_t<std::function<void(SyncClient&, Outcome<T>)>> then) {
  options_.storage.get().post([side = storageSide_, application = &options_.application.get(),
                               weak = weak_from_this(), work = std::move(work), then = std::move(then)] {
    // Starts as an error holding a null exception pointer, and is always replaced by the work's
    // value or by the caught error.
    Outcome<T> outcome = std::unexpected(std::exception_ptr());
    try {
      outcome = work(*side);
    } catch (...) {
      outcome = currentError();
    }
    application->post([weak, then, outcome = std::move(outcome)]() mutable {
      // The then callback runs on the application scheduler, and only while the client still
      // exists.
      if (auto self = weak.lock()) then(*self, std::move(outcome));
    });
  });
}

template <class... Args>
std::function<void(Args...)> SyncClient::whileAlive(
    std::type_identity_t<std::function<void(SyncClient&, Args...)>> work) {
  return [weak = weak_from_this(), work = std::move(work)](Args... args) {
    // The wrapper holds only a weak pointer: it never keeps the client alive, and it does nothing
    // once the client is gone.
    if (auto self = weak.lock()) work(*self, std::move(args)...);
  };
}

void SyncClient::update(const std::function<void(SyncClientStatus&)>& change) {
  SyncClientStatus next = status_;
  change(next);
  // Subscribers hear only real changes; an update that leaves the status equal emits nothing.
  if (next == status_) return;
  status_ = std::move(next);
  statuses_.emit(status_);
}

void SyncClient::connect(std::shared_ptr<SyncClientConnector> connector) {
  const bool restarting = connector_ != nullptr;
  connector_ = std::move(connector);
  // Bumping the round makes callbacks of the old round stop at their round check. A batch in
  // flight keeps batchConnector_ set until it answers.
  ++uploadRound_;
  uploadRunning_ = false;
  if (uploadRetryTimer_) options_.application.get().cancel(*std::exchange(uploadRetryTimer_, std::nullopt));
  // A first connect starts at once. A reconnect starts only after the stop command has answered.
  if (!restarting) return startIteration();
  stopIteration(whileAlive<>([](SyncClient& self) {
    // Checked again because a disconnect may have arrived while the stop was running.
    if (self.connector_) self.startIteration();
  }));
}

void SyncClient::disconnect(std::function<void()> done) {
  connector_.reset();
  ++uploadRound_;
  uploadRunning_ = false;
  if (uploadRetryTimer_) options_.application.get().cancel(*std::exchange(uploadRetryTimer_, std::nullopt));
  // The offline state is written after the stop command's instructions have been handled, so any
  // status that stop reported is overwritten.
  stopIteration(whileAlive<>([done = std::move(done)](SyncClient& self) {
    self.update([](SyncClientStatus& status) {
      status.core["connected"] = false;
      status.core["connecting"] = false;
      status.core["downloading"] = nullptr;
      status.uploading = false;
    });
    if (done) done();
  }));
}

void SyncClient::disconnectAndClear(std::function<void(Outcome<void>)> done) {
  // What the batch in flight answers no longer belongs to the emptied queue.
  abandonBatch();
  disconnect(whileAlive<>([done = std::move(done)](SyncClient& self) {
    self.onStorage<nlohmann::json>(
        [](StorageSide& side) {
          side.database.transaction([&] { side.database.select("SELECT powersync_clear(1)"); });
          return side.control.offlineStatus();
        },
        [done](SyncClient& client, Outcome<nlohmann::json> offline) {
          // A failure to clear or to read the status goes to done, and the status stays as
          // disconnect left it.
          if (!offline) return done(std::unexpected(offline.error()));
          // Replacing the whole status also drops earlier upload and download errors and the
          // uploading flag.
          client.update([&](SyncClientStatus& status) { status = SyncClientStatus{*offline}; });
          done({});
        });
  }));
}

void SyncClient::startIteration() {
  // The new number tags every command, stream callback and timer of this connection attempt.
  const std::uint64_t iteration = ++iteration_;
  // Resetting sawLine_ lets the first line of the new stream trigger an upload again.
  sawLine_ = false;
  streaming_ = false;
  const nlohmann::json options = {{"parameters", nlohmann::json::object()},
                                  {"schema", nlohmann::json::parse(buildPowerSyncSchema())}};
  command([options](SyncControl& control) { return control.start(options); }, iteration);
}

void SyncClient::stopIteration(std::function<void()> done) {
  // Bumping iteration_ first makes anything still tagged with the old number, including late
  // stream lines, be ignored.
  ++iteration_;
  streaming_ = false;
  if (retryTimer_) options_.application.get().cancel(*std::exchange(retryTimer_, std::nullopt));
  stopStream();
  command([](SyncControl& control) { return control.stop(); }, iteration_, std::move(done));
}

void SyncClient::command(std::function<std::vector<SyncInstruction>(SyncControl&)> run, std::uint64_t iteration,
                         std::function<void()> then) {
  onStorage<std::vector<SyncInstruction>>(
      [run = std::move(run)](StorageSide& side) { return run(side.control); },
      [iteration, then = std::move(then)](SyncClient& self, Outcome<std::vector<SyncInstruction>> answer) {
        std::vector<SyncInstruction> instructions;
        if (answer) {
          instructions = std::move(*answer);
        } else {
          // Only a failure of the current iteration becomes the download error. Every failure is
          // logged and turned into a stream close, which for the current iteration makes handle
          // restart after the retry delay.
          if (iteration == self.iteration_) {
            self.update([&](SyncClientStatus& status) { status.downloadError = answer.error(); });
          }
          instructions.emplace_back(in::LogLine{"WARNING", describeError(answer.error())});
          instructions.emplace_back(in::CloseStream{});
        }
        self.handle(instructions, iteration);
        if (then) then();
      });
}

// Logs, status updates and sync completion are applied for every iteration, stale ones included.
// DidCompleteSync clears the download error.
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
      // Instructions after a close are not acted on, because restart has already stopped the
      // iteration.
      return;
    } else if (const auto* fetch = std::get_if<in::FetchCredentials>(&instruction)) {
      // Credentials are invalidated in both cases, so the next fetchCredentials refreshes the
      // session instead of returning the current one.
      connector_->invalidateCredentials();
      // A token about to expire is renewed ahead; the extension then restarts the stream.
      if (!fetch->didExpire) refreshCredentials(iteration);
    }
  }
}

void SyncClient::refreshCredentials(std::uint64_t iteration) {
  connector_->fetchCredentials(whileAlive<Outcome<std::optional<SyncCredentials>>>(
      [iteration](SyncClient& self, Outcome<std::optional<SyncCredentials>> credentials) {
        // Only a successful refresh for the still-current iteration is passed to the extension. A
        // failure or an empty result is dropped.
        if (iteration != self.iteration_ || !credentials || !*credentials) return;
        self.command([](SyncControl& control) { return control.tokenRefreshed(); }, iteration);
      }));
}

void SyncClient::establish(nlohmann::json request, std::uint64_t iteration) {
  connector_->fetchCredentials(whileAlive<Outcome<std::optional<SyncCredentials>>>(
      [iteration, request = std::move(request)](SyncClient& self, Outcome<std::optional<SyncCredentials>> credentials) {
        if (iteration != self.iteration_ || !self.connector_) return;
        if (!credentials || !*credentials) {
          // Having no credentials becomes a SyncCredentialsError, while a fetch failure keeps its
          // own error. Either way the iteration restarts after the retry delay.
          const auto failure = credentials ? std::make_exception_ptr(SyncCredentialsError()) : credentials.error();
          self.update([&](SyncClientStatus& status) { status.downloadError = failure; });
          return self.restart(iteration, self.options_.retryDelay);
        }
        // The stream's worker hands over on its own thread: each callback posts here.
        auto onLine = [application = &self.options_.application.get(),
                       line = self.whileAlive<std::string>([iteration](SyncClient& client, std::string text) {
                         if (iteration != client.iteration_) return;
                         // Changes made while offline go up once the service answers.
                         if (!std::exchange(client.sawLine_, true)) client.triggerUpload();
                         // Each line becomes its own processLine command, tagged with this
                         // iteration.
                         client.command([text = std::move(text)](SyncControl& control) { return control.processLine(text); },
                                        iteration);
                       })](std::string text) { application->post([line, text = std::move(text)] { line(text); }); };
        auto onEnd = [application = &self.options_.application.get(),
                      ended = self.whileAlive<SyncStream::End>([iteration](SyncClient& client, SyncStream::End end) {
                        client.streamEnded(iteration, std::move(end));
                      })](SyncStream::End end) { application->post([ended, end = std::move(end)] { ended(end); }); };
        const SyncCredentials& given = **credentials;
        // The request body is the extension's EstablishSyncStream request, sent with the session
        // token to the endpoint's /sync/stream path.
        self.stream_ = std::make_unique<SyncStream>(
            SyncStream::Request{given.endpoint + "/sync/stream", given.token, request.dump()}, std::move(onLine),
            std::move(onEnd));
        self.streaming_ = true;
        // streaming_ lets a stored write checkpoint notify the extension only while a stream is
        // up.
        self.command([](SyncControl& control) { return control.streamEstablished(); }, iteration);
      }));
}

void SyncClient::streamEnded(std::uint64_t iteration, SyncStream::End end) {
  if (iteration != iteration_ || !connector_) return;
  if (end.failure) {
    // A 401 invalidates credentials, so the restart refreshes the session before reconnecting.
    if (end.status == 401) connector_->invalidateCredentials();
    if (options_.log) options_.log("WARNING", "Sync stream ended: " + describeError(end.failure));
    update([&](SyncClientStatus& status) { status.downloadError = end.failure; });
  }
  // This command's answer arrives after restart has bumped iteration_, so only its logs and status
  // are applied.
  command([](SyncControl& control) { return control.streamEnded(); }, iteration);
  restart(iteration, options_.retryDelay);
}

void SyncClient::restart(std::uint64_t iteration, std::chrono::milliseconds delay) {
  if (iteration != iteration_ || !connector_) return;
  // The current iteration stops at once; only the new start is delayed. Any timer from an earlier
  // restart is cancelled inside stopIteration.
  stopIteration({});
  retryTimer_ = options_.application.get().postAfter(delay, whileAlive<>([](SyncClient& self) {
    // The handle is cleared first so that later cancels do not target a timer that has already
    // fired.
    self.retryTimer_.reset();
    if (self.connector_) self.startIteration();
  }));
}

void SyncClient::stopStream() {
  // Returns at once: the stream's worker ends on its own.
  if (stream_) stream_->cancel();
  stream_.reset();
}

void SyncClient::watchUploadQueue() {
  options_.storage.get().post([side = storageSide_, application = &options_.application.get(),
                               trigger = whileAlive<>([](SyncClient& self) { self.triggerUpload(); })] {
    side->queueWatch = side->database.tableUpdates().subscribe([application, trigger](const TableUpdate& tables) {
      // Any update that touches ps_crud posts an upload trigger to the application scheduler.
      if (tables.contains("ps_crud")) application->post(trigger);
    });
  });
}

void SyncClient::triggerUpload() {
  if (!connector_) return;
  // A round that is already running is asked to run once more when it ends, so changes queued in
  // the meantime are not missed.
  if (uploadRunning_) {
    uploadAgain_ = true;
    return;
  }
  if (uploadRetryTimer_) return;  // the retry runs the next round
  uploadRunning_ = true;
  uploadAgain_ = false;
  // Each round gets a fresh number, and answers carrying an older number are ignored.
  uploadStep(++uploadRound_);
}

void SyncClient::uploadStep(std::uint64_t round) {
  // One batch at a time: this round goes on once the batch in flight has answered.
  if (batchConnector_) {
    waitingRound_ = round;
    return;
  }
  // This only checks whether any row is queued; the connector reads the batch itself.
  onStorage<bool>([](StorageSide& side) { return !side.database.select("SELECT 1 FROM ps_crud LIMIT 1").empty(); },
                  [round](SyncClient& self, Outcome<bool> queued) {
                    if (round != self.uploadRound_) return;
                    if (!queued) return self.uploadRoundEnded(round, queued.error());
                    // An empty queue ends the round through the write-checkpoint step.
                    if (!*queued) return self.uploadsDrained(round);
                    self.sendBatch(round);
                  });
}

void SyncClient::sendBatch(std::uint64_t round) {
  if (batchConnector_) {
    waitingRound_ = round;
    return;
  }
  // uploading is set per batch and cleared once the queue is found empty or the round fails.
  update([](SyncClientStatus& status) { status.uploading = true; });
  const std::uint64_t batch = ++batch_;
  // The connector is pinned for this batch, so a connect or disconnect that swaps connector_ still
  // lets the batch answer, or be abandoned, on the connector that took it.
  batchConnector_ = connector_;
  batchConnector_->uploadData(whileAlive<Outcome<bool>>([batch, round](SyncClient& self, Outcome<bool> handled) {
    self.batchAnswered(batch, round, std::move(handled));
  }));
}

void SyncClient::batchAnswered(std::uint64_t batch, std::uint64_t round, Outcome<bool> handled) {
  // batch_ moves on when a batch is abandoned, so that batch's late answer fails this check.
  if (batch != batch_ || !batchConnector_) return;  // an abandoned batch
  batchConnector_.reset();
  if (round != uploadRound_) {
    // A connect or disconnect ended this batch's round; a newer round may wait for it.
    const auto waiting = std::exchange(waitingRound_, std::nullopt);
    // Only a waiting round that is still current resumes; any other waiting round has been
    // superseded and is dropped.
    if (waiting && *waiting == uploadRound_) uploadStep(*waiting);
    return;
  }
  // A failed batch ends the round with an error, which schedules a retry. A handled batch clears
  // the upload error and checks the queue again.
  if (!handled) return uploadRoundEnded(round, handled.error());
  update([](SyncClientStatus& status) { status.uploadError = nullptr; });
  uploadStep(round);
}

void SyncClient::abandonBatch() {
  // Only on the way to a disconnect: the round waiting for the batch is over too.
  waitingRound_.reset();
  if (!batchConnector_) return;
  // The connector is told to drop its pending uploads. Bumping batch_ makes any answer that still
  // arrives be ignored.
  std::exchange(batchConnector_, nullptr)->abandonUploads();
  ++batch_;
}

void SyncClient::uploadsDrained(std::uint64_t round) {
  update([](SyncClientStatus& status) { status.uploading = false; });
  // writeCheckpointNeeded gives the queue's sequence only while no checkpoint request is pending.
  // Otherwise the round ends, carrying the read's error if the read failed.
  onStorage<std::optional<std::int64_t>>([](StorageSide& side) { return side.control.writeCheckpointNeeded(); },
                                         [round](SyncClient& self, Outcome<std::optional<std::int64_t>> sequence) {
                                           if (round != self.uploadRound_) return;
                                           if (sequence && *sequence) return self.requestWriteCheckpoint(round, **sequence);
                                           self.uploadRoundEnded(round, sequence ? nullptr : sequence.error());
                                         });
}

void SyncClient::requestWriteCheckpoint(std::uint64_t round, std::int64_t sequence) {
  onStorage<std::string>(
      [](StorageSide& side) { return side.control.clientId(); },
      [round, sequence](SyncClient& self, Outcome<std::string> clientId) {
        if (round != self.uploadRound_) return;
        if (!clientId) return self.uploadRoundEnded(round, clientId.error());
        self.connector_->fetchCredentials(self.whileAlive<Outcome<std::optional<SyncCredentials>>>(
            [round, sequence, clientId = *clientId](SyncClient& client,
                                                   Outcome<std::optional<SyncCredentials>> credentials) {
              if (round != client.uploadRound_) return;
              if (!credentials) return client.uploadRoundEnded(round, credentials.error());
              // Being signed out fails the round with SyncCredentialsError, so it retries after
              // the delay.
              if (!*credentials) return client.uploadRoundEnded(round, std::make_exception_ptr(SyncCredentialsError()));
              client.sendWriteCheckpointRequest(round, sequence, clientId, **credentials);
            }));
      });
}

void SyncClient::sendWriteCheckpointRequest(std::uint64_t round, std::int64_t sequence, const std::string& clientId,
                                            const SyncCredentials& credentials) {
  HttpRequest request;
  // The client id is URL-encoded into the query string, and the token goes in the Authorization
  // header.
  request.url = credentials.endpoint + "/write-checkpoint2.json?client_id=" + urlEncode(clientId);
  request.headers = {{"Authorization", "Token " + credentials.token}, {"Accept", "application/json"}};
  // The response size limit matches the 64 KiB bound used when parsing the reply.
  request.maxResponseBytes = 64 * 1024;
  options_.http->send(std::move(request), whileAlive<Outcome<HttpResponse>>(
                                              [round, sequence](SyncClient& self, Outcome<HttpResponse> response) {
                                                if (round != self.uploadRound_) return;
                                                try {
                                                  if (!response) std::rethrow_exception(response.error());
                                                  // Any status of 300 or more becomes a
                                                  // SyncServiceHttpError carrying the body.
                                                  if (response->status >= 300) {
                                                    throw SyncServiceHttpError(response->status, response->body);
                                                  }
                                                  // Bounded like every reply: writing a deeply nested value back out would recurse.
                                                  const auto reply = parseBoundedJson(response->body, {.maxBytes = 64 * 1024, .maxDepth = 16});
                                                  if (!reply) throw FormatError("The write checkpoint reply is not readable.");
                                                  // at throws when data or write_checkpoint is
                                                  // missing, and the catch turns that into a round
                                                  // failure.
                                                  const auto checkpoint = reply->at("data").at("write_checkpoint");
                                                  // A string checkpoint is passed as it is; any other
                                                  // JSON value is passed as its serialized text, so 42
                                                  // becomes "42".
                                                  self.applyWriteCheckpoint(round, sequence,
                                                                            checkpoint.is_string()
                                                                                ? checkpoint.get<std::string>()
                                                                                : checkpoint.dump());
                                                } catch (...) {
                                                  self.uploadRoundEnded(round, std::current_exception());
                                                }
                                              }));
}

void SyncClient::applyWriteCheckpoint(std::uint64_t round, std::int64_t sequence, std::string checkpoint) {
  onStorage<bool>(
      [sequence, checkpoint = std::move(checkpoint)](StorageSide& side) {
        // The checkpoint is stored only if the queue is still empty and its sequence unchanged, so
        // writes queued in the meantime leave the request for a later round.
        return side.control.awaitWriteCheckpoint(checkpoint, sequence);
      },
      [round](SyncClient& self, Outcome<bool> applied) {
        if (round != self.uploadRound_) return;
        // The extension is told an upload completed only when the checkpoint was stored and a
        // stream is up, using whichever iteration is current.
        if (applied && *applied && self.streaming_) {
          self.command([](SyncControl& control) { return control.uploadCompleted(); }, self.iteration_);
        }
        // A false result is not an error, so the round ends normally.
        self.uploadRoundEnded(round, applied ? nullptr : applied.error());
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
    // A failure retries the whole trigger after retryDelay. While this timer is set, triggerUpload
    // returns early, so new queue changes wait for it.
    uploadRetryTimer_ = options_.application.get().postAfter(options_.retryDelay, whileAlive<>([](SyncClient& self) {
      self.uploadRetryTimer_.reset();
      self.triggerUpload();
    }));
    return;
  }
  // A trigger that arrived during the round starts a new round now.
  if (std::exchange(uploadAgain_, false)) triggerUpload();
}

}  // namespace velmo
