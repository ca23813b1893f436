/*
 * Serves two remote procedures: applying a client's change batch and reporting the attachment
 * bytes a user has stored. A batch is authenticated by bearer token, its raw body is hashed, and
 * it is applied in one transaction under the store's lock. When an `Idempotency-Key` header is
 * present, the reply is saved with the key and body hash in that same transaction, so a resend
 * returns it unchanged. SQLite failures are turned into error bodies through `sqlStateOf`, and a
 * finished call announces a change to waiting streams.
 */
#include "change_routes.h"

#include "auth_routes.h"
#include "row_changes.h"
#include "secrets.h"

namespace velmo::local_backend {

using nlohmann::json;

namespace {

// Longer keys are refused with 400 before any database work. An empty key, which is what a missing
// header gives, turns deduplication off.
constexpr std::size_t kMaxIdempotencyKeyLength = 200;
const json kJwtRefused = {{"code", "PGRST301"}, {"details", nullptr}, {"hint", nullptr}, {"message", "JWT invalid"}};

// A batch sent again under the same key (its first reply was lost) gets the
// first reply instead of being applied twice: applied twice, a replay would
// undo the writes that came after it. A key with another body is a new batch.
std::optional<std::string> earlierReply(LocalDatabase& db, const std::string& userId, const std::string& key,
                                        const std::string& requestHash) {
  // The same key with a different body hash yields no earlier reply. The batch is then applied,
  // and the `INSERT OR REPLACE` below overwrites the stored hash and reply for that key.
  const auto rows = db.select(
      "SELECT reply, request_hash FROM backend_applied_batches WHERE user_id = ? AND idempotency_key = ?",
      {userId, key});
  if (rows.empty() || rows[0].text("request_hash") != requestHash) return std::nullopt;
  return rows[0].text("reply");
}

void applyClientChanges(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kJwtRefused);
  const json body = parseJsonBody(request.body);
  const std::string key = request.get_header_value("Idempotency-Key");
  if (key.size() > kMaxIdempotencyKeyLength) throw RouteError(400, {{"code", "22023"}, {"message", "key too long"}});
  const std::string requestHash = sha256Hex(request.body);
  const json changes = body.is_object() && body.contains("changes") ? body["changes"] : json();
  std::string reply;
  try {
    reply = context.store->access([&](LocalDatabase& db) {
      // The lookup, the apply and the record of the reply share one transaction, so the changes
      // and the saved reply commit together or not at all.
      return db.transaction([&] {
        if (!key.empty()) {
          // A replay returns the stored reply without touching the rows.
          if (auto earlier = earlierReply(db, identity.userId, key, requestHash)) return *earlier;
        }
        applyChangeBatch(*context.store, db, identity.userId, changes);
        const std::string applied = json{{"applied", true}}.dump();
        if (!key.empty()) {
          db.execute(
              "INSERT OR REPLACE INTO backend_applied_batches (user_id, idempotency_key, request_hash, reply, "
              "created_at) VALUES (?, ?, ?, ?, ?)",
              {identity.userId, key, requestHash, applied, context.now()});
        }
        return applied;
      });
    });
  } catch (const SqliteError& error) {
    const SqlState state = sqlStateOf(error.code());
    throw RouteError(state.status, {{"code", state.code}, {"details", nullptr}, {"hint", nullptr}, {"message", state.message}});
  }
  // Runs only after the transaction has returned, so woken streams read committed rows. It also
  // runs for a replayed batch.
  context.store->announceChange();
  response.status = 200;
  response.set_content(reply, "application/json");
}

void storageUsage(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kJwtRefused);
  const auto stored = context.store->access([&](LocalDatabase& db) {
    // The aggregate always yields one row, so `[0]` exists, and `coalesce` turns the empty sum
    // into 0 for a user with no uploads.
    return db.select("SELECT coalesce(sum(size_bytes), 0) AS bytes FROM backend_attachment_objects WHERE user_id = ?",
                     {identity.userId})[0]
        .integer("bytes");
  });
  // Bytes of recently deleted attachments are always reported as 0, and the quota as null.
  sendJson(response, 200, {{"stored_bytes", stored}, {"recently_deleted_bytes", 0}, {"quota_bytes", nullptr}});
}

}  // namespace

void addChangeRoutes(httplib::Server& server, ServiceContext& context) {
  server.Post("/rest/v1/rpc/apply_client_changes", guarded(context, applyClientChanges));
  server.Post("/rest/v1/rpc/get_task_attachment_storage_usage", guarded(context, storageUsage));
}

}  // namespace velmo::local_backend
