/*
 * Handles attachment transfers, account deletion and the consent flow for outside AI clients. An
 * authenticated client asks `attachment-transfers` for an upload or download address. The reply
 * carries a URL signed with an HMAC over the method, owner, object id and expiry, and the storage
 * PUT and GET routes accept that URL without a bearer token by recomputing the signature in
 * `signedObject`. Uploads land in a per-user folder through a temporary file and a rename, then
 * are recorded in `backend_attachment_objects`, which `confirm_upload` and `request_download`
 * check. For consent, a browser GET creates an unowned pending row and redirects into the app,
 * where the signed-in user reads and decides it within ten minutes.
 */
#include "function_routes.h"

#include <fstream>
#include <sstream>

#include "auth_routes.h"
#include "outbox.h"
#include "secrets.h"

namespace velmo::local_backend {

using nlohmann::json;

namespace {

// How long a signed storage address serves.
constexpr std::int64_t kTicketSeconds = 15 * 60;
// The error body used for every bearer-token failure in this file.
const json kUnauthorized = {{"code", "unauthorized"}, {"message", "Missing or invalid session"}};

// Marked `[[noreturn]]` so a handler can end on a refusal, as at the end of `attachmentTransfers`,
// without a return.
[[noreturn]] void refuse(int status, const std::string& code, const std::string& message) {
  throw RouteError(status, {{"code", code}, {"message", message}});
}

// Ids become file names: only characters that cannot leave the folder.
bool isSafeId(const std::string& id) {
  // For example, "a1-B_2" passes, while "../x" fails on '.' and '/'. Empty ids and ids over 128
  // characters fail too. The cast to `unsigned char` avoids passing a negative `char` to
  // `isalnum`, which is undefined.
  return !id.empty() && id.size() <= 128 && std::ranges::all_of(id, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

std::filesystem::path objectPath(const ServiceContext& context, const std::string& userId, const std::string& id) {
  // The storage routes reach this only after `signedObject` has checked both parts with
  // `isSafeId`.
  return context.objects() / userId / id;
}

// The signature that makes a storage address valid: the method, the object,
// its owner and the expiry, under the service's secret.
std::string storageSignature(const ServiceContext& context, const std::string& method, const std::string& userId,
                             const std::string& id, std::int64_t expiresAt) {
  // The fields are joined by newlines, which `isSafeId` keeps out of the id and user on the
  // storage routes, so different field values cannot produce the same signed text.
  return base64UrlEncode(hmacSha256(context.jwtSecret, "storage\n" + method + "\n" + userId + "\n" + id + "\n" +
                                                           std::to_string(expiresAt)));
}

std::string signedUrl(const ServiceContext& context, const std::string& method, const std::string& userId,
                      const std::string& id, std::int64_t expiresAt) {
  // A PUT gets an `upload/` path and anything else a `download/` path, matching the two storage
  // routes. For example, method PUT, id "abc", user "u1" and expiry 1000 give
  // `<url>/storage/v1/object/upload/abc?user=u1&expires=1000&sig=<signature>`.
  return context.url + "/storage/v1/object/" + (method == "PUT" ? "upload/" : "download/") + id + "?user=" + userId +
         "&expires=" + std::to_string(expiresAt) + "&sig=" + storageSignature(context, method, userId, id, expiresAt);
}

// `byteSize` is the size the client's own attachment row declares; `stored` tells whether an
// upload has been recorded for it.
struct AttachmentRow {
  std::int64_t byteSize = 0;
  bool stored = false;
};

std::optional<AttachmentRow> attachmentOf(LocalDatabase& db, const std::string& userId, const std::string& id) {
  // The left join finds the attachment only among the caller's own rows. `stored` is 1 only once
  // an object row exists, and `attachment_id` is that table's primary key, so the join yields at
  // most one object per attachment.
  const auto rows = db.select(
      "SELECT a.byte_size, o.attachment_id IS NOT NULL AS stored FROM task_attachments a LEFT JOIN "
      "backend_attachment_objects o ON o.attachment_id = a.id WHERE a.id = ? AND a.user_id = ?",
      {id, userId});
  if (rows.empty()) return std::nullopt;
  return AttachmentRow{rows[0].integer("byte_size"), rows[0].integer("stored") != 0};
}

void attachmentTransfers(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kUnauthorized);
  const json body = parseJsonBody(request.body);
  const std::string action = body.value("action", "");
  // A missing or non-string id becomes "", which `isSafeId` refuses with 400.
  const std::string id = body.is_object() && body.contains("attachment_id") && body["attachment_id"].is_string()
                             ? body["attachment_id"].get<std::string>()
                             : "";
  if (!isSafeId(id)) refuse(400, "invalid_attachment_id", "The attachment id is not valid.");
  // The user's anonymity and the attachment are read in one locked call.
  const auto [anonymous, attachment] = context.store->access([&](LocalDatabase& db) {
    const bool isAnonymous =
        db.select("SELECT is_anonymous FROM backend_users WHERE id = ?", {identity.userId}).at(0).integer("is_anonymous") != 0;
    return std::pair{isAnonymous, attachmentOf(db, identity.userId, id)};
  });
  // Anonymous users get 403 before the attachment's existence is checked.
  if (anonymous) refuse(403, "unclaimed_account", "Attachments need an account with an e-mail address.");
  if (!attachment) refuse(404, "attachment_not_found", "No such attachment.");
  // Expiry is kept in seconds for the signature, but replies give milliseconds. For example, with
  // now at 1000, `expiresAt` is 1900 and the reply carries 1900000.
  const std::int64_t expiresAt = context.now() + kTicketSeconds;
  if (action == "request_upload") {
    // This checks the size the client declared. `storeObject` checks the real body size again when
    // the upload arrives.
    if (attachment->byteSize > static_cast<std::int64_t>(kAttachmentByteLimit)) {
      refuse(400, "attachment_too_large", "Attachments are limited to 25 MB.");
    }
    return sendJson(response, 200, {{"method", "PUT"},
                                    {"url", signedUrl(context, "PUT", identity.userId, id, expiresAt)},
                                    {"headers", {{"Content-Type", "application/octet-stream"}}},
                                    {"expires_at", expiresAt * 1000}});
  }
  if (action == "request_download" || action == "confirm_upload") {
    // `confirm_upload` only reports that an object row exists; both it and download need one.
    if (!attachment->stored) refuse(404, "object_not_found", "The attachment has not been uploaded.");
    if (action == "confirm_upload") return sendJson(response, 200, {{"confirmed", true}});
    return sendJson(response, 200, {{"method", "GET"},
                                    {"url", signedUrl(context, "GET", identity.userId, id, expiresAt)},
                                    {"expires_at", expiresAt * 1000},
                                    {"byte_size", attachment->byteSize}});
  }
  // Any other action, including a missing one, ends here.
  refuse(400, "invalid_action", "Unknown action.");
}

// The owner and object of a signed storage address that is valid now.
std::pair<std::string, std::string> signedObject(ServiceContext& context, const httplib::Request& request,
                                                 const std::string& method) {
  // The id is the regex capture from the route, which holds no '/' or '?'.
  const std::string id = request.matches[1];
  const std::string userId = request.get_param_value("user");
  std::int64_t expiresAt = 0;
  try {
    // A missing or non-numeric `expires` makes `stoll` throw, which becomes a 400.
    expiresAt = std::stoll(request.get_param_value("expires"));
  } catch (const std::exception&) {
    refuse(400, "invalid_signature", "The address is not signed.");
  }
  // The signature is compared in constant time and checked before expiry, so an address with a
  // forged expiry fails as unsigned.
  if (!isSafeId(id) || !isSafeId(userId) ||
      !constantTimeEquals(request.get_param_value("sig"), storageSignature(context, method, userId, id, expiresAt))) {
    refuse(403, "invalid_signature", "The address is not signed.");
  }
  if (expiresAt <= context.now()) refuse(403, "expired", "The address has expired.");
  return {userId, id};
}

void storeObject(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const auto [userId, id] = signedObject(context, request, "PUT");
  // Checks the actual body, which is already in memory, against the byte limit.
  if (request.body.size() > kAttachmentByteLimit) refuse(413, "payload_too_large", "Attachments are limited to 25 MB.");
  preparePrivateDirectory(context.objects() / userId);
  const auto file = objectPath(context, userId, id);
  // The body goes to a uniquely named partial file that is then renamed into place. Readers
  // therefore never see a half-written object, and two uploads of the same id never share a
  // partial file.
  const auto partial = file.string() + ".part-" + randomToken(6);
  writePrivateFile(partial, request.body);
  std::filesystem::rename(partial, file);
  // The row is recorded only after the file is in place. `INSERT OR REPLACE` lets a re-upload
  // update the size and upload time.
  context.store->access([&](LocalDatabase& db) {
    db.execute(
        "INSERT OR REPLACE INTO backend_attachment_objects (attachment_id, user_id, size_bytes, uploaded_at) "
        "VALUES (?, ?, ?, ?)",
        {id, userId, static_cast<std::int64_t>(request.body.size()), context.now()});
  });
  sendJson(response, 200, {{"Key", id}});
}

void serveObject(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const auto [userId, id] = signedObject(context, request, "GET");
  // A missing file answers 404; an existing one is read whole into memory before it is sent.
  std::ifstream in(objectPath(context, userId, id), std::ios::binary);
  if (!in) refuse(404, "object_not_found", "No such object.");
  std::ostringstream content;
  content << in.rdbuf();
  response.status = 200;
  response.set_content(content.str(), "application/octet-stream");
}

// Removes the user and everything of theirs: rows, operations, sessions,
// codes, consents and stored files.
void deleteAccount(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kUnauthorized);
  context.store->access([&](LocalDatabase& db) {
    // All deletions share one transaction, and the table names come from fixed lists, so the
    // strings built from them hold only those names.
    db.transaction([&] {
      for (const auto& table : syncedTableNames()) {
        db.execute("DELETE FROM \"" + table + "\" WHERE user_id = ?", {identity.userId});
      }
      for (const char* table : {"backend_operations", "backend_write_checkpoints", "backend_applied_batches",
                                "backend_attachment_objects", "backend_consents", "backend_one_time_codes",
                                "backend_auth_codes"}) {
        db.execute(std::string("DELETE FROM ") + table + " WHERE user_id = ?", {identity.userId});
      }
      // Refresh tokens are found through the user's sessions, so they must go before the sessions
      // themselves are deleted.
      db.execute("DELETE FROM backend_refresh_tokens WHERE session_id IN (SELECT id FROM backend_sessions WHERE "
                 "user_id = ?)",
                 {identity.userId});
      db.execute("DELETE FROM backend_sessions WHERE user_id = ?", {identity.userId});
      db.execute("DELETE FROM backend_users WHERE id = ?", {identity.userId});
    });
  });
  // Stored files are removed after the rows commit, outside the store's lock.
  std::filesystem::remove_all(context.objects() / identity.userId);
  context.store->announceChange();  // the user's open streams end
  context.log("local-backend: an account was deleted");
  sendJson(response, 200, {{"deleted", true}});
}

// An AI assistant asks to connect: its browser lands here, a pending request
// is kept for ten minutes, and the browser is sent on to the app, where the
// signed-in user reads the request and decides. The request belongs to no
// user ('') until someone decides it.
constexpr std::int64_t kConsentRequestSeconds = 10 * 60;
// Applies to both the client id and the client name; the redirect address has its own limit of
// 2048 characters.
constexpr std::size_t kClientTextLimit = 200;

bool acceptableClientRedirect(const std::string& uri) {
  for (std::string_view allowed : {"https://", "http://127.0.0.1:", "http://localhost:"}) {
    if (uri.starts_with(allowed) && uri.size() > allowed.size()) return true;
  }
  return false;
}

void requestConsent(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::string clientId = request.get_param_value("client_id");
  const std::string redirectUri = request.get_param_value("redirect_uri");
  std::string clientName = request.get_param_value("client_name");
  // The name falls back to the client id before the length checks run.
  if (clientName.empty()) clientName = clientId;
  if (clientId.empty() || clientId.size() > kClientTextLimit || clientName.size() > kClientTextLimit ||
      redirectUri.size() > 2048 || !acceptableClientRedirect(redirectUri)) {
    refuse(400, "invalid_request", "A client id and an https or loopback redirect address are needed.");
  }
  // This random id is the only handle on the request; it travels in the redirect to the app.
  const std::string id = randomUuid();
  context.store->access([&](LocalDatabase& db) {
    // The row starts unowned (`user_id` ''), pending, and at the table's default access level of
    // 'read'.
    db.execute("INSERT INTO backend_consents (id, user_id, client_id, client_name, redirect_uri, status, created_at) "
               "VALUES (?, '', ?, ?, ?, 'pending', ?)",
               {id, clientId, clientName, redirectUri, context.now()});
  });
  context.log("local-backend: an AI app asked to connect");
  response.status = 302;
  response.set_header("Location", "velmo://oauth/consent?request_id=" + id);
}

json consentJson(const SqlRow& row) {
  return {{"client_name", row.text("client_name")}, {"redirect_uri", row.text("redirect_uri")}};
}

void readConsent(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kUnauthorized);
  const auto rows = context.store->access([&](LocalDatabase& db) {
    // Matches a request that is unclaimed or already claimed by this user, and still inside the
    // window. For example, a request created at 1000 can be read until now is 1599 and is refused
    // from 1600.
    return db.select("SELECT client_name, redirect_uri FROM backend_consents WHERE id = ? AND user_id IN (?, '') "
                     "AND status = 'pending' AND created_at > ?",
                     {request.get_param_value("request_id"), identity.userId, context.now() - kConsentRequestSeconds});
  });
  if (rows.empty()) refuse(404, "consent_not_found", "No such consent request.");
  sendJson(response, 200, consentJson(rows[0]));
}

void decideConsent(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kUnauthorized);
  const json body = parseJsonBody(request.body);
  const std::string decision = body.value("decision", "");
  // Access defaults to read when the body does not name a level.
  const std::string level = body.value("access_level", "read");
  if ((decision != "allow" && decision != "deny") || (level != "read" && level != "read_write")) {
    refuse(400, "invalid_decision", "Unknown decision.");
  }
  const auto changed = context.store->access([&](LocalDatabase& db) {
    // The update claims the row for this user and moves it out of 'pending', so a second decision
    // on it matches no row and gets 404.
    return db.execute(
        "UPDATE backend_consents SET user_id = ?, status = ?, access_level = ?, decided_at = ? WHERE id = ? AND "
        "user_id IN (?, '') AND status = 'pending' AND created_at > ?",
        {identity.userId, decision == "allow" ? std::string("allowed") : std::string("denied"), level, context.now(),
         body.value("request_id", ""), identity.userId, context.now() - kConsentRequestSeconds});
  });
  if (changed == 0) refuse(404, "consent_not_found", "No such consent request.");
  sendJson(response, 200, {{"ok", true}});
}

void connectedApps(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, kUnauthorized);
  json apps = json::array();
  context.store->access([&](LocalDatabase& db) {
    // Only allowed consents are listed, oldest decision first.
    for (const auto& row : db.select("SELECT client_id, client_name, access_level FROM backend_consents WHERE "
                                     "user_id = ? AND status = 'allowed' ORDER BY decided_at",
                                     {identity.userId})) {
      apps.push_back({{"client_id", row.text("client_id")},
                      {"client_name", row.text("client_name")},
                      {"access_level", row.text("access_level")}});
    }
  });
  sendJson(response, 200, {{"apps", apps}});
}

}  // namespace

void addFunctionRoutes(httplib::Server& server, ServiceContext& context) {
  // The lambda keeps a reference to `context`, which must therefore outlive the server.
  const auto route = [&context](ServiceRoute handler) { return guarded(context, handler); };
  server.Post("/functions/v1/attachment-transfers", route(attachmentTransfers));
  server.Post("/functions/v1/account-deletion", route(deleteAccount));
  server.Get("/auth/v1/oauth/authorize", route(requestConsent));
  server.Get("/functions/v1/mcp/consent", route(readConsent));
  server.Post("/functions/v1/mcp/consent", route(decideConsent));
  server.Get("/functions/v1/mcp/connected-apps", route(connectedApps));
  // The capture takes the object id, which cannot contain '/' or '?'; `signedObject` reads it as
  // `matches[1]`.
  server.Put(R"(/storage/v1/object/upload/([^/?]+))", route(storeObject));
  server.Get(R"(/storage/v1/object/download/([^/?]+))", route(serveObject));
}

}  // namespace velmo::local_backend
