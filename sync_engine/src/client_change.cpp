/*
 * Reads the local upload queue one transaction at a time and turns each queued row's JSON into a
 * typed change. nextTransaction runs a recursive query that starts at the lowest queue id and
 * follows consecutive ids while their tx_id stays the same, then parses each row's data. complete
 * deletes every row up to the transaction's last id and resets the extension's write-checkpoint
 * request, both inside one database transaction. Callers must read a transaction, upload it, and
 * only then complete it.
 */
#include "velmo/sync_engine/client_change.h"

#include <stdexcept>

#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// The oldest entry and the entries of the same transaction that follow it.
constexpr std::string_view kNextTransaction = R"(
WITH RECURSIVE entries AS (
  SELECT id, tx_id, data FROM ps_crud WHERE id = (SELECT min(id) FROM ps_crud)
  UNION ALL
  SELECT ps_crud.id, ps_crud.tx_id, ps_crud.data FROM ps_crud
    INNER JOIN entries ON entries.id + 1 = ps_crud.id
  WHERE entries.tx_id = ps_crud.tx_id
)
SELECT id, data, tx_id, powersync_client_id() AS client_id FROM entries ORDER BY id)";

// The replication client's "no write checkpoint pending" value.
constexpr std::string_view kNoCheckpointRequest = "9223372036854775807";

// Any op other than these three upper-case words throws, so one malformed queue row stops the
// whole transaction from being read.
ClientChangeOperation operationOf(const std::string& op) {
  if (op == "PUT") return ClientChangeOperation::put;
  if (op == "PATCH") return ClientChangeOperation::patch;
  if (op == "DELETE") return ClientChangeOperation::del;
  throw std::runtime_error("Unknown queued change operation: " + op);
}

ClientChange changeOf(const std::string& entryText) {
  const auto entry = nlohmann::json::parse(entryText);
  ClientChange change{operationOf(entry.at("op").get<std::string>()), entry.at("type").get<std::string>(),
                      entry.at("id").get<std::string>(), nlohmann::json::object()};
  // A missing or non-object data field leaves the empty object, so a DELETE row without data still
  // yields a change.
  if (const auto data = entry.find("data"); data != entry.end() && data->is_object()) change.data = *data;
  return change;
}

}  // namespace

std::optional<ClientChangeTransaction> PowerSyncClientChangeSource::nextTransaction() {
  ClientChangeTransaction transaction;
  for (const auto& row : database_.select(kNextTransaction)) {
    transaction.changes.push_back(changeOf(row.text("data")));
    // This is overwritten on each row, and the rows come ordered by id, so it ends as the
    // transaction's highest id, which complete deletes up to.
    transaction.lastEntryId = row[0].integer().value_or(0);
    if (transaction.idempotencyKey.empty()) {
      // The key is built once, from the first row. For example, client c1, tx 7 and first id 12
      // give "c1:7:12". A row with no tx_id counts as 0.
      transaction.idempotencyKey = row.text("client_id") + ":" + std::to_string(row.optionalInteger("tx_id").value_or(0)) +
                                   ":" + std::to_string(transaction.lastEntryId);
    }
  }
  // An empty queue makes the query return no rows, which reads as no transaction.
  if (transaction.changes.empty()) return std::nullopt;
  return transaction;
}

void PowerSyncClientChangeSource::complete(const ClientChangeTransaction& transaction) {
  database_.transaction([&] {
    // Deleting by id <= last also removes any older rows. Resetting the request in the same
    // transaction lets writeCheckpointNeeded report the queue sequence again once uploads drain.
    database_.execute("DELETE FROM ps_crud WHERE id <= ?", {transaction.lastEntryId});
    database_.select("SELECT powersync_control('target_checkpoint_request_id', ?)", {std::string(kNoCheckpointRequest)});
  });
}

std::int64_t PowerSyncClientChangeSource::pendingCount() {
  // This counts queued rows, not transactions. A NULL count reads as 0.
  return database_.select("SELECT count(*) FROM ps_crud")[0][0].integer().value_or(0);
}

}  // namespace velmo
