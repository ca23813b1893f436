#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

class LocalDatabase;

// What the replication extension asks its client to do after a command.
namespace sync_instruction {
struct LogLine {
  std::string severity;  // "DEBUG", "INFO" or "WARNING"
  std::string line;
};
// The extension's whole status: connected, connecting, downloading progress,
// per-priority last sync.
struct UpdateStatus {
  nlohmann::json status;
};
// Open the sync stream with this request body.
struct EstablishStream {
  nlohmann::json request;
};
struct CloseStream {
  bool hideDisconnect = false;
};
// Get (fresh) credentials; `didExpire` means the service refused the token.
struct FetchCredentials {
  bool didExpire = false;
};
struct FlushFileSystem {};
struct DidCompleteSync {};
}  // namespace sync_instruction

using SyncInstruction =
    std::variant<sync_instruction::LogLine, sync_instruction::UpdateStatus, sync_instruction::EstablishStream,
                 sync_instruction::CloseStream, sync_instruction::FetchCredentials, sync_instruction::FlushFileSystem,
                 sync_instruction::DidCompleteSync>;

// The replication extension's sync client, driven through powersync_control.
// Storage-thread code: each command runs in one transaction of the database,
// so the rows a checkpoint applies are announced to watches once.
class SyncControl {
 public:
  explicit SyncControl(LocalDatabase& database) : database_(database) {}

  // Starts an iteration with the client's options (parameters, schema).
  std::vector<SyncInstruction> start(const nlohmann::json& options);
  // One line of the sync stream (a JSON object).
  std::vector<SyncInstruction> processLine(std::string_view line);
  // The stream answered (`established`) or ended (`end`).
  std::vector<SyncInstruction> streamEstablished();
  std::vector<SyncInstruction> streamEnded();
  std::vector<SyncInstruction> tokenRefreshed();
  std::vector<SyncInstruction> uploadCompleted();
  std::vector<SyncInstruction> stop();

  // The extension's status while no iteration runs (what it last synced).
  nlohmann::json offlineStatus();
  // The id the sync service knows this client by.
  std::string clientId();

  // After uploads: checkpoints are applied again only once the service's
  // checkpoint carries a write checkpoint taken after them, so rows never
  // flicker back to their state before the upload. When one is needed (the
  // queue was emptied by uploads), gives the upload queue's sequence to pass
  // to awaitWriteCheckpoint.
  std::optional<std::int64_t> writeCheckpointNeeded();
  // Waits for the write checkpoint, unless something was queued since the
  // sequence was read (a newer write checkpoint will be needed). True when
  // it was set.
  bool awaitWriteCheckpoint(const std::string& writeCheckpoint, std::int64_t sequence);

 private:
  std::vector<SyncInstruction> control(std::string_view command, const std::optional<std::string>& payload);
  LocalDatabase& database_;
};

// Reads the extension's reply (a JSON array of instructions). Unknown
// instructions are left out.
std::vector<SyncInstruction> parseSyncInstructions(std::string_view reply);

}  // namespace velmo
