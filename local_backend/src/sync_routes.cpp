/*
 * Serves one bucket per user, holding that user's row operations, as a newline-delimited JSON
 * stream, and keeps a per-client write checkpoint counter. A stream request is authenticated and
 * its body supplies the client id and the op id to resume after. A StreamSession then loops inside
 * the chunked content provider: it reads a BucketState from the store, sends a full checkpoint
 * first and a diff whenever the state changes, writes keep-alive lines carrying the token's
 * remaining life, and sleeps on the store's change counter. writeCheckpoint bumps the counter and
 * announces a change, which wakes open streams so they send the new write_checkpoint.
 */
#include "sync_routes.h"

#include "auth_routes.h"

namespace velmo::local_backend {

using nlohmann::json;

namespace {

// Page size: each data line carries at most this many operations.
constexpr std::int64_t kOperationsPerLine = 1000;
constexpr int kBucketPriority = 3;
const json kTokenRefused = {{"error", {{"code", "PSYNC_S2101"}, {"status", 401}, {"description", "Authentication required"}}}};

// The state of a user's bucket up to its last operation.
struct BucketState {
  std::int64_t lastOp = 0;
  std::int64_t count = 0;
  std::int32_t checksum = 0;  // the sum of every operation's checksum, wrapping at 32 bits
  std::optional<std::int64_t> writeCheckpoint;
  bool sessionOpen = false;

  bool operator==(const BucketState&) const = default;
};

BucketState readBucket(LocalDatabase& db, const Identity& identity, const std::string& clientId) {
  BucketState state;
  // Aggregates always return one row, so totals[0] exists even for a user with no operations;
  // coalesce then gives 0 for last_op and checksum.
  const auto totals = db.select(
      "SELECT coalesce(max(op_id), 0) AS last_op, count(*) AS count, coalesce(sum(checksum), 0) AS checksum "
      "FROM backend_operations WHERE user_id = ?",
      {identity.userId});
  state.lastOp = totals[0].integer("last_op");
  state.count = totals[0].integer("count");
  // The SQL sum can exceed 32 bits, so it is wrapped modulo 2^32 through uint32. For example, a
  // sum of 3000000000 becomes -1294967296, and 4294967297 becomes 1.
  state.checksum = static_cast<std::int32_t>(static_cast<std::uint32_t>(totals[0].integer("checksum")));
  const auto checkpoints = db.select(
      "SELECT checkpoint FROM backend_write_checkpoints WHERE user_id = ? AND client_id = ?", {identity.userId, clientId});
  if (!checkpoints.empty()) state.writeCheckpoint = checkpoints[0].integer("checkpoint");
  state.sessionOpen =
      !db.select("SELECT 1 FROM backend_sessions WHERE id = ? AND revoked = 0", {identity.sessionId}).empty();
  return state;
}

json bucketChecksum(const std::string& bucket, const BucketState& state) {
  return {{"bucket", bucket}, {"checksum", state.checksum}, {"priority", kBucketPriority}, {"count", state.count}};
}

json writeCheckpointOf(const BucketState& state) {
  // Null until this client has asked for a write checkpoint; otherwise the count is sent as a
  // decimal string.
  return state.writeCheckpoint ? json(std::to_string(*state.writeCheckpoint)) : json(nullptr);
}

// The operations after `after` up to `upTo`, at most one line's worth. An
// operation a later one of the same row replaces goes as a MOVE: its checksum
// without its data.
json operationsAfter(LocalDatabase& db, const std::string& userId, std::int64_t after, std::int64_t upTo) {
  json operations = json::array();
  // The superseded test only counts replacements with op_id at or below upTo. An operation
  // replaced only after the checkpoint still carries its data, so the page agrees with the
  // checkpoint being sent. The parameters follow the placeholders: upTo for the subquery, then
  // user, after, upTo and the limit.
  db.forEachRow(
      "SELECT o.op_id, o.table_name, o.row_id, o.op, o.data, o.checksum, EXISTS (SELECT 1 FROM backend_operations n "
      "WHERE n.user_id = o.user_id AND n.table_name = o.table_name AND n.row_id = o.row_id AND n.op_id > o.op_id AND "
      "n.op_id <= ?) AS superseded FROM backend_operations o WHERE o.user_id = ? AND o.op_id > ? AND o.op_id <= ? "
      "ORDER BY o.op_id LIMIT ?",
      {upTo, userId, after, upTo, kOperationsPerLine}, [&](const StatementRow& row) {
        json operation = {{"op_id", std::to_string(row[0].integer().value_or(0))},
                          {"checksum", row[5].integer().value_or(0)}};
        // A MOVE keeps its checksum, so the sum of checksums the client adds up still equals the
        // bucket's checksum.
        if (row[6].integer().value_or(0) != 0) {
          operation["op"] = "MOVE";
        } else {
          operation["op"] = std::string(row[3].textView().value_or(""));
          operation["object_type"] = std::string(row[1].textView().value_or(""));
          operation["object_id"] = std::string(row[2].textView().value_or(""));
          // The data field is left out when the column is NULL.
          if (const auto data = row[4].textView()) operation["data"] = std::string(*data);
        }
        operations.push_back(std::move(operation));
      });
  return operations;
}

// One open stream: a checkpoint with the operations the client lacks, then a
// diff with the new ones after every change, keep-alive lines between.
class StreamSession {
 public:
  // bucket_ is built from identity_, not from the moved-from parameter. This relies on identity_
  // being declared before bucket_.
  StreamSession(ServiceContext& context, Identity identity, std::string clientId, std::int64_t after)
      : context_(context),
        identity_(std::move(identity)),
        clientId_(std::move(clientId)),
        bucket_(userBucketName(identity_.userId)),
        sentUpTo_(after) {}

  // Returns true after done() once the session is revoked or the token expires. Returns false to
  // end the response when a write fails or the service is stopping.
  bool run(httplib::DataSink& sink) {
    // Empty at first, so the first pass always sends a full checkpoint (diff false); later passes
    // send diffs.
    std::optional<BucketState> previous;
    // Starts at now, so a keep-alive line follows right after the first checkpoint.
    auto nextKeepAlive = std::chrono::steady_clock::now();
    for (;;) {
      // The change count is taken before the bucket is read, so the wait below compares against
      // the count as it stood before this read.
      const std::uint64_t seen = context_.store->changeCount();
      const BucketState state = context_.store->access(
          [&](LocalDatabase& db) { return readBucket(db, identity_, clientId_); });
      const std::int64_t expiresIn = identity_.expiresAt - context_.now();
      if (!state.sessionOpen || expiresIn <= 0) {
        write(sink, {{"token_expires_in", 0}});
        sink.done();
        return true;
      }
      if (state != previous) {
        if (!sendCheckpoint(sink, state, previous.has_value())) return false;
        previous = state;
      }
      if (std::chrono::steady_clock::now() >= nextKeepAlive) {
        if (!write(sink, {{"token_expires_in", expiresIn}})) return false;
        nextKeepAlive = std::chrono::steady_clock::now() + context_.options.keepAliveInterval;
      }
      // The wait also ends when the token runs out, so the expiry line goes out on time even with
      // no changes and a long keep-alive interval.
      const auto tokenEnd =
          std::chrono::steady_clock::now() + std::chrono::seconds(std::max<std::int64_t>(expiresIn, 0));
      context_.store->waitForChange(seen, std::min(nextKeepAlive, tokenEnd), [&] { return context_.stopping.load(); });
      if (context_.stopping) return false;
    }
  }

 private:
  bool write(httplib::DataSink& sink, const json& line) {
    const std::string text = line.dump() + "\n";
    return sink.is_writable() && sink.write(text.data(), text.size());
  }

  bool sendCheckpoint(httplib::DataSink& sink, const BucketState& state, bool diff) {
    // Example: a client resuming after op 500 when the last op is 300 is sent everything again
    // from 0.
    if (state.lastOp < sentUpTo_) sentUpTo_ = 0;  // the client knows more than there is: start over
    const json head =
        diff ? json{{"checkpoint_diff",
                     {{"last_op_id", std::to_string(state.lastOp)},
                      {"write_checkpoint", writeCheckpointOf(state)},
                      {"updated_buckets", json::array({bucketChecksum(bucket_, state)})},
                      {"removed_buckets", json::array()}}}}
             : json{{"checkpoint",
                     {{"last_op_id", std::to_string(state.lastOp)},
                      {"write_checkpoint", writeCheckpointOf(state)},
                      {"buckets", json::array({bucketChecksum(bucket_, state)})}}}};
    if (!write(sink, head)) return false;
    // Sends pages until the checkpoint's last op. Example: with ops 1..2500 and sentUpTo_ 0, lines
    // go 0→1000 and 1000→2000 with has_more true, then 2000→2500 with has_more false. next_after
    // is the op_id of a page's last row.
    while (sentUpTo_ < state.lastOp) {
      const json operations = context_.store->access(
          [&](LocalDatabase& db) { return operationsAfter(db, identity_.userId, sentUpTo_, state.lastOp); });
      if (operations.empty()) break;
      const std::string after = std::to_string(sentUpTo_);
      sentUpTo_ = std::stoll(operations.back()["op_id"].get<std::string>());
      const json line = {{"data",
                          {{"bucket", bucket_},
                           {"after", after},
                           {"next_after", std::to_string(sentUpTo_)},
                           {"has_more", sentUpTo_ < state.lastOp},
                           {"data", operations}}}};
      if (!write(sink, line)) return false;
    }
    // Covers the case where the loop ended early on an empty page. A diff with no new operations,
    // such as one caused only by a new write checkpoint, sends just its head and this completion
    // line.
    sentUpTo_ = state.lastOp;
    return write(sink, {{"checkpoint_complete", {{"last_op_id", std::to_string(state.lastOp)}}}});
  }

  ServiceContext& context_;
  Identity identity_;
  std::string clientId_;
  std::string bucket_;
  std::int64_t sentUpTo_;
};

// Takes the first entry named after the user's bucket. A missing, non-string or unparsable after
// gives 0, and a negative one is raised to 0. stoll reads leading digits, so "12x" gives 12.
std::int64_t afterOf(const json& body, const std::string& bucket) {
  const auto buckets = body.is_object() ? body.find("buckets") : body.end();
  if (buckets == body.end() || !buckets->is_array()) return 0;
  for (const auto& entry : *buckets) {
    if (!entry.is_object() || entry.value("name", "") != bucket) continue;
    const auto after = entry.find("after");
    if (after == entry.end() || !after->is_string()) return 0;
    try {
      return std::max<std::int64_t>(std::stoll(after->get<std::string>()), 0);
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// Empty when the body has no string client_id; the write checkpoint is then looked up under the
// empty id.
std::string clientIdOf(const json& body) {
  const auto id = body.is_object() ? body.find("client_id") : body.end();
  return id != body.end() && id->is_string() ? id->get<std::string>() : std::string();
}

Identity requireSyncToken(ServiceContext& context, const httplib::Request& request) {
  // The sync service takes its token under the scheme "Token", not "Bearer".
  const auto token = authorizationToken(request, "Token");
  const auto identity = token ? authenticate(context, *token) : std::nullopt;
  if (!identity) throw RouteError(401, kTokenRefused);
  return *identity;
}

void stream(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireSyncToken(context, request);
  // An empty body is read as an empty object, so a stream with no body starts from op 0.
  const json body = parseJsonBody(request.body.empty() ? "{}" : request.body);
  // A shared_ptr, because the provider is stored as a std::function, which needs a copyable
  // callable; the session lives as long as the provider does.
  auto session = std::make_shared<StreamSession>(context, identity, clientIdOf(body),
                                                 afterOf(body, userBucketName(identity.userId)));
  response.set_chunked_content_provider("application/x-ndjson", [session](std::size_t, httplib::DataSink& sink) {
    return session->run(sink);
  });
}

void writeCheckpoint(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireSyncToken(context, request);
  const std::string clientId = request.get_param_value("client_id");
  // client_id must be 1 to 200 characters.
  if (clientId.empty() || clientId.size() > 200) throw RouteError(400, {{"error", {{"code", "PSYNC_S2001"}}}});
  const std::int64_t checkpoint = context.store->access([&](LocalDatabase& db) {
    // The upsert starts a client's counter at 1 and adds 1 on each later call, returning the new
    // value: first call "1", second "2".
    return db.select(
                 "INSERT INTO backend_write_checkpoints (user_id, client_id, checkpoint) VALUES (?, ?, 1) "
                 "ON CONFLICT(user_id, client_id) DO UPDATE SET checkpoint = checkpoint + 1 RETURNING checkpoint",
                 {identity.userId, clientId})[0]
        .integer("checkpoint");
  });
  // Wakes waiting streams, whose next read finds the new writeCheckpoint and sends a diff.
  context.store->announceChange();
  sendJson(response, 200, {{"data", {{"write_checkpoint", std::to_string(checkpoint)}}}});
}

}  // namespace

// Example: user id "u1" gives user_rows["u1"].
std::string userBucketName(const std::string& userId) { return "user_rows[\"" + userId + "\"]"; }

void addSyncRoutes(httplib::Server& server, ServiceContext& context) {
  server.Post("/sync/stream", guarded(context, stream));
  server.Get("/write-checkpoint2.json", guarded(context, writeCheckpoint));
}

}  // namespace velmo::local_backend
