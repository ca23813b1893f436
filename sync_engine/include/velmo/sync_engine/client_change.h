#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

class LocalDatabase;

// `del` is the delete operation.
enum class ClientChangeOperation { put, patch, del };

// One queued local change: what the capture trigger recorded.
struct ClientChange {
  ClientChangeOperation operation = ClientChangeOperation::put;
  std::string table;
  std::string id;
  nlohmann::json data = nlohmann::json::object();  // empty when the entry carries no values

  // {"op": "PUT"|"PATCH"|"DELETE", "table", "id", "data"}; no "data" for a delete.
  nlohmann::ordered_json toJson() const;
  bool operator==(const ClientChange&) const = default;
};

// The changes one local transaction queued, in queue order.
struct ClientChangeTransaction {
  std::vector<ClientChange> changes;
  std::int64_t lastEntryId = 0;  // the queue position completing removes up to
  // Names the transaction to the backend, the same on every attempt: this
  // database's client id, the transaction's id and its first queue position.
  std::string idempotencyKey;
  bool operator==(const ClientChangeTransaction&) const = default;
};

// The replication client's upload queue (ps_crud) of a synced database.
// Storage-thread code: every call runs statements on the database.
class PowerSyncClientChangeSource {
 public:
  explicit PowerSyncClientChangeSource(LocalDatabase& database) : database_(database) {}

  // The oldest queued transaction, or none when the queue is empty.
  std::optional<ClientChangeTransaction> nextTransaction();
  // Removes the transaction's entries, and lets the next checkpoint be
  // applied once the queue is empty.
  void complete(const ClientChangeTransaction& transaction);
  // How many changes wait in the queue.
  std::int64_t pendingCount();

 private:
  LocalDatabase& database_;
};

}  // namespace velmo
