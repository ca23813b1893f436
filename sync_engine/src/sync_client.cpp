#include "velmo/sync_engine/sync_client.h"

#include "raw_table_description.h"
#include "velmo/sync_engine/synced_database.h"

namespace velmo {

namespace in = sync_instruction;

SyncClient::SyncClient(Options options) : options_(std::move(options)), control_(options_.database.get()) {}

SyncClient::~SyncClient() {
  *alive_ = false;
  if (retryTimer_) options_.application.get().cancel(*retryTimer_);
  stopStream();
}

void SyncClient::connect() {
  if (wanted_) return;
  wanted_ = true;
  startIteration();
}

void SyncClient::disconnect(std::function<void()> done) {
  wanted_ = false;
  ++iteration_;
  if (retryTimer_) options_.application.get().cancel(*std::exchange(retryTimer_, std::nullopt));
  stopStream();
  command([](SyncControl& control) { return control.stop(); }, iteration_, std::move(done));
}

void SyncClient::uploadCompleted() {
  command([](SyncControl& control) { return control.uploadCompleted(); }, iteration_);
}

void SyncClient::startIteration() {
  const std::uint64_t iteration = ++iteration_;
  sawLine_ = false;
  const nlohmann::json options = {{"parameters", nlohmann::json::object()},
                                  {"schema", nlohmann::json::parse(buildPowerSyncSchema())}};
  command([options](SyncControl& control) { return control.start(options); }, iteration);
}

void SyncClient::command(std::function<std::vector<SyncInstruction>(SyncControl&)> run, std::uint64_t iteration,
                         std::function<void()> then) {
  options_.storage.get().post([this, alive = alive_, run = std::move(run), iteration, then = std::move(then)] {
    if (!*alive) return;
    std::vector<SyncInstruction> instructions;
    try {
      instructions = run(control_);
    } catch (const std::exception& error) {
      instructions.emplace_back(in::LogLine{"WARNING", error.what()});
      instructions.emplace_back(in::CloseStream{});
    }
    options_.application.get().post([this, alive, instructions = std::move(instructions), iteration, then] {
      if (!*alive) return;
      handle(instructions, iteration);
      if (then) then();
    });
  });
}

void SyncClient::report(const std::vector<SyncInstruction>& instructions) {
  for (const auto& instruction : instructions) {
    if (const auto* log = std::get_if<in::LogLine>(&instruction); log && options_.log) {
      options_.log(log->severity, log->line);
    } else if (const auto* update = std::get_if<in::UpdateStatus>(&instruction)) {
      status_ = update->status;
      statuses_.emit(status_);
    }
  }
}

void SyncClient::handle(const std::vector<SyncInstruction>& instructions, std::uint64_t iteration) {
  report(instructions);
  // What an older or stopped iteration asks for is no longer wanted.
  if (iteration != iteration_ || !wanted_) return;
  for (const auto& instruction : instructions) {
    if (const auto* establishStream = std::get_if<in::EstablishStream>(&instruction)) {
      establish(establishStream->request, iteration);
    } else if (std::holds_alternative<in::CloseStream>(instruction)) {
      restart(iteration, std::chrono::milliseconds(0));
      return;
    } else if (const auto* fetch = std::get_if<in::FetchCredentials>(&instruction)) {
      invalidate_ = true;
      if (fetch->didExpire) continue;
      // The token is about to expire: fetch a new one, then let the extension restart the stream.
      options_.fetchCredentials(true, [this, alive = alive_, iteration](std::optional<SyncCredentials> credentials) {
        if (!*alive || iteration != iteration_ || !credentials) return;
        invalidate_ = false;
        command([](SyncControl& control) { return control.tokenRefreshed(); }, iteration);
      });
    }
  }
}

void SyncClient::establish(nlohmann::json request, std::uint64_t iteration) {
  options_.fetchCredentials(invalidate_, [this, alive = alive_, iteration,
                                          request = std::move(request)](std::optional<SyncCredentials> credentials) {
    if (!*alive || iteration != iteration_ || !wanted_) return;
    if (!credentials) return restart(iteration, options_.retryDelay);
    invalidate_ = false;
    auto onLine = [this, alive, iteration](std::string line) {
      options_.application.get().post([this, alive, iteration, line = std::move(line)]() mutable {
        if (!*alive || iteration != iteration_) return;
        if (!std::exchange(sawLine_, true) && options_.onFirstLine) options_.onFirstLine();
        command([line = std::move(line)](SyncControl& control) { return control.processLine(line); }, iteration);
      });
    };
    auto onEnd = [this, alive, iteration](SyncStream::End end) {
      options_.application.get().post([this, alive, iteration, end = std::move(end)] {
        if (!*alive || iteration != iteration_) return;
        if (end.status == 401) invalidate_ = true;
        if (options_.log && !end.error.empty()) options_.log("WARNING", "Sync stream ended: " + end.error);
        command([](SyncControl& control) { return control.streamEnded(); }, iteration);
        restart(iteration, options_.retryDelay);
      });
    };
    stream_ = std::make_unique<SyncStream>(
        SyncStream::Request{credentials->endpoint + "/sync/stream", credentials->token, request.dump()},
        std::move(onLine), std::move(onEnd));
    command([](SyncControl& control) { return control.streamEstablished(); }, iteration);
  });
}

void SyncClient::restart(std::uint64_t iteration, std::chrono::milliseconds delay) {
  if (iteration != iteration_ || !wanted_) return;
  ++iteration_;
  stopStream();
  command([](SyncControl& control) { return control.stop(); }, iteration_);
  retryTimer_ = options_.application.get().postAfter(delay, [this, alive = alive_] {
    if (!*alive) return;
    retryTimer_.reset();
    if (wanted_) startIteration();
  });
}

void SyncClient::stopStream() {
  if (stream_) stream_->cancel();
  stream_.reset();
}

}  // namespace velmo
