/*
 * Wraps the extension's powersync_control SQL function. Each command runs in its own database
 * transaction with a command word and an optional text payload, and the returned JSON array is
 * parsed into typed sync instructions. It also reads the offline status and client id and manages
 * the write-checkpoint handshake. writeCheckpointNeeded reports the queue sequence only while no
 * checkpoint request is pending, and awaitWriteCheckpoint stores the service's checkpoint only if
 * the queue is still empty and its sequence unchanged.
 */
#include "velmo/sync_engine/sync_control.h"

#include <optional>

#include "velmo/local_db/local_database.h"

namespace velmo {

std::vector<SyncInstruction> parseSyncInstructions(std::string_view reply) {
  namespace in = sync_instruction;
  std::vector<SyncInstruction> instructions;
  // Malformed text throws from json::parse, while a well-formed reply that is not an array yields
  // no instructions.
  const auto parsed = nlohmann::json::parse(reply);
  if (!parsed.is_array()) return instructions;
  for (const auto& item : parsed) {
    // Non-objects and empty objects are skipped, as are unrecognized names below, so unknown
    // instruction kinds are ignored.
    if (!item.is_object() || item.empty()) continue;
    // The instruction is the object's one key; its body is the value.
    const auto entry = item.begin();
    const std::string name = entry.key();
    const nlohmann::json& body = entry.value();
    if (name == "LogLine") {
      instructions.emplace_back(in::LogLine{body.value("severity", ""), body.value("line", "")});
    } else if (name == "UpdateSyncStatus") {
      instructions.emplace_back(in::UpdateStatus{body.value("status", nlohmann::json::object())});
    } else if (name == "EstablishSyncStream") {
      instructions.emplace_back(in::EstablishStream{body.value("request", nlohmann::json::object())});
    } else if (name == "CloseSyncStream") {
      // is_object is checked first because value() throws on a non-object body such as null; such
      // a body reads as false.
      instructions.emplace_back(in::CloseStream{body.is_object() && body.value("hide_disconnect", false)});
    } else if (name == "FetchCredentials") {
      instructions.emplace_back(in::FetchCredentials{body.is_object() && body.value("did_expire", false)});
    } else if (name == "FlushFileSystem") {
      instructions.emplace_back(in::FlushFileSystem{});
    } else if (name == "DidCompleteSync") {
      instructions.emplace_back(in::DidCompleteSync{});
    }
  }
  return instructions;
}

std::vector<SyncInstruction> SyncControl::start(const nlohmann::json& options) { return control("start", options.dump()); }
std::vector<SyncInstruction> SyncControl::processLine(std::string_view line) {
  return control("line_text", std::string(line));
}
std::vector<SyncInstruction> SyncControl::streamEstablished() { return control("connection", "established"); }
std::vector<SyncInstruction> SyncControl::streamEnded() { return control("connection", "end"); }
std::vector<SyncInstruction> SyncControl::tokenRefreshed() { return control("refreshed_token", std::nullopt); }
std::vector<SyncInstruction> SyncControl::uploadCompleted() { return control("completed_upload", std::nullopt); }
std::vector<SyncInstruction> SyncControl::stop() { return control("stop", std::nullopt); }

namespace {

// The extension's "no write checkpoint requested yet" value: set when uploads
// emptied the queue.
constexpr std::string_view kNoCheckpointRequest = "9223372036854775807";
constexpr std::string_view kQueueSequence = "SELECT seq FROM main.sqlite_sequence WHERE name = 'ps_crud'";

}  // namespace

nlohmann::json SyncControl::offlineStatus() {
  const auto rows = database_.select("SELECT powersync_offline_sync_status()");
  const std::string* text = rows.at(0)[0].text();
  // A NULL result gives an empty object, which facts() reads as not connected and with no priority
  // status.
  return text ? nlohmann::json::parse(*text) : nlohmann::json::object();
}

std::string SyncControl::clientId() { return database_.select("SELECT powersync_client_id() AS id").at(0).text("id"); }

std::optional<std::int64_t> SyncControl::writeCheckpointNeeded() {
  return database_.transaction([&]() -> std::optional<std::int64_t> {
    const auto target = database_.select("SELECT CAST(powersync_control('target_checkpoint_request_id', NULL) AS TEXT)");
    const std::string* text = target.at(0)[0].text();
    // Any other value means a checkpoint request is already pending, so no new one is needed yet.
    if (!text || *text != kNoCheckpointRequest) return std::nullopt;
    const auto sequence = database_.select(kQueueSequence);
    // With no sqlite_sequence row for ps_crud there is no sequence to wait for, so no checkpoint
    // is requested.
    if (sequence.empty()) return std::nullopt;
    return sequence[0][0].integer();
  });
}

bool SyncControl::awaitWriteCheckpoint(const std::string& writeCheckpoint, std::int64_t sequence) {
  return database_.transaction([&] {
    if (!database_.select("SELECT 1 FROM ps_crud LIMIT 1").empty()) return false;
    // A sequence different from the one read in writeCheckpointNeeded means rows were queued after
    // that read, so the checkpoint is not stored and a later round asks again.
    if (database_.select(kQueueSequence).at(0)[0].integer() != sequence) return false;
    database_.select("SELECT powersync_control('target_checkpoint_request_id', ?)", {writeCheckpoint});
    return true;
  });
}

std::vector<SyncInstruction> SyncControl::control(std::string_view command, const std::optional<std::string>& payload) {
  const std::string reply = database_.transaction([&] {
    // A missing payload is passed as SQL NULL, which the argument-less commands use.
    const SqlArgs args = {std::string(command), payload ? SqlValue(*payload) : SqlValue(nullptr)};
    const auto rows = database_.select("SELECT CAST(powersync_control(?, ?) AS TEXT)", args);
    const std::string* text = rows.at(0)[0].text();
    // A NULL reply is taken as an empty instruction list.
    return text ? *text : std::string("[]");
  });
  return parseSyncInstructions(reply);
}

}  // namespace velmo
