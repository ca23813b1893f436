/*
 * Serves the local backend's authentication API: anonymous and e-mail sign-up, password, refresh
 * and PKCE token grants, one-time codes sent through the outbox and verified by typed code or by
 * link, resend, recovery, user updates and logout. Every handler is registered through guarded()
 * and reaches the database only inside context.store->access, most writes inside a transaction,
 * and errors leave as RouteError built by fail(). Refresh tokens, one-time codes, link tokens and
 * auth codes are stored only as SHA-256 hashes, and the raw values go out once, in a reply, a
 * redirect or an outbox message. Access tokens are JWTs tied to a session row, and authenticate()
 * refuses them as soon as that session is revoked.
 */
#include "auth_routes.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "outbox.h"
#include "secrets.h"

namespace velmo::local_backend {

using nlohmann::json;

namespace {

// Lifetimes in seconds: access tokens one hour, mailed codes and links one hour, and the auth code
// a PKCE link hands back five minutes.
constexpr std::int64_t kAccessTokenSeconds = 3600;
constexpr std::int64_t kOneTimeCodeSeconds = 3600;
constexpr std::int64_t kAuthCodeSeconds = 300;
// findCode accepts a code only while its attempts count is below this, and verifyPost raises that
// count on every wrong typed code for the address.
constexpr std::int64_t kMaxCodeAttempts = 5;
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::string_view kDefaultRedirect = "velmo://auth/callback";

// Formats seconds since the epoch as UTC, e.g. 0 becomes "1970-01-01T00:00:00Z"; the 32-byte
// buffer fits any four-digit year.
std::string isoTime(std::int64_t seconds) {
  const std::time_t time = seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Marked noreturn so callers can end a non-void path with it, as purposesOf does; the body carries
// the status, a machine-readable code and a message.
[[noreturn]] void fail(int status, std::string_view code, std::string_view message) {
  throw RouteError(status, {{"code", status}, {"error_code", code}, {"msg", message}});
}

std::string lowerCase(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Yields an empty string when the body is not an object, lacks the field or holds a non-string
// there, so callers treat missing and empty alike.
std::string textOf(const json& body, const char* name) {
  const auto found = body.is_object() ? body.find(name) : body.end();
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string requireEmail(const json& body) {
  const std::string email = lowerCase(textOf(body, "email"));
  // Accepts lowercased text of at most 254 bytes with exactly one '@' that is neither first nor
  // last and no whitespace; "A@B" passes as "a@b", while "a@b@c" or a missing field fails with
  // 400.
  const auto at = email.find('@');
  if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 == email.size() ||
      email.find_first_of(" \t\r\n") != std::string::npos || email.find('@', at + 1) != std::string::npos) {
    fail(400, "validation_failed", "Unable to validate email address: invalid format");
  }
  return email;
}

void requireStrongPassword(const std::string& password) {
  // Length is counted in bytes, so four characters that each take two bytes in UTF-8 already pass.
  if (password.size() < kMinPasswordLength) {
    throw RouteError(422, {{"code", 422},
                           {"error_code", "weak_password"},
                           {"msg", "Password should be at least 8 characters."},
                           {"weak_password", {{"reasons", json::array({"length"})}}}});
  }
}

// Links go back to the app or to a loopback page only: never anywhere a
// request names.
std::string safeRedirect(const std::string& requested) {
  // Each prefix is matched from the start of the string; the loopback ones end in a colon, so a
  // port must follow, and anything else becomes the app's callback.
  for (std::string_view allowed : {"velmo://", "http://127.0.0.1:", "http://localhost:"}) {
    if (requested.starts_with(allowed)) return requested;
  }
  return std::string(kDefaultRedirect);
}

std::string withQuery(const std::string& url, const std::string& query) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

// Percent-encoding of everything but RFC 3986's unreserved characters.
std::string encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded.push_back(c);
    } else {
      // High nibble then low: a space, 0x20, becomes "%20".
      encoded += {'%', kHex[byte >> 4], kHex[byte & 0x0f]};
    }
  }
  return encoded;
}

// --- users and sessions ---

json userJson(LocalDatabase& db, const std::string& userId) {
  // Reads the row by id and builds the user object that replies carry; timestamps stored as epoch
  // seconds are rendered with isoTime.
  const auto rows = db.select(
      "SELECT id, email, is_anonymous, email_confirmed_at, new_email, created_at, updated_at, "
      "password_hash IS NOT NULL AS has_password FROM backend_users WHERE id = ?",
      {userId});
  if (rows.empty()) fail(404, "user_not_found", "User not found");
  const auto& row = rows[0];
  const bool anonymous = row.integer("is_anonymous") != 0;
  const auto email = row.optionalText("email");
  json providers = json::array();
  json identities = json::array();
  // Only an account with an address gets the email provider and identity; an anonymous one reports
  // provider "anonymous" with empty lists.
  if (email) {
    providers.push_back("email");
    identities.push_back({{"id", userId},
                          {"user_id", userId},
                          {"provider", "email"},
                          {"identity_data", {{"email", *email}, {"sub", userId}}}});
  }
  json user = {{"id", userId},
               {"aud", "authenticated"},
               {"role", "authenticated"},
               {"email", email.value_or("")},
               {"phone", ""},
               {"is_anonymous", anonymous},
               {"app_metadata", {{"provider", email ? "email" : "anonymous"}, {"providers", providers}}},
               {"user_metadata", json::object()},
               {"identities", identities},
               {"created_at", isoTime(row.integer("created_at"))},
               {"updated_at", isoTime(row.integer("updated_at"))}};
  // email_confirmed_at and confirmed_at appear only once the address is confirmed, and both take
  // the same value.
  if (const auto confirmed = row.optionalInteger("email_confirmed_at")) {
    user["email_confirmed_at"] = isoTime(*confirmed);
    user["confirmed_at"] = isoTime(*confirmed);
  }
  if (const auto pending = row.optionalText("new_email")) user["new_email"] = *pending;
  return user;
}

std::string newRefreshToken(LocalDatabase& db, const std::string& sessionId, std::int64_t now) {
  // Only the hash is stored, so the raw token returned here cannot be read back from the database
  // later.
  const std::string token = randomToken();
  db.execute("INSERT INTO backend_refresh_tokens (token_hash, session_id, created_at) VALUES (?, ?, ?)",
             {sha256Hex(token), sessionId, now});
  return token;
}

json sessionJson(ServiceContext& context, LocalDatabase& db, const std::string& userId, const std::string& sessionId,
                 const std::string& refreshToken) {
  const std::int64_t now = context.now();
  const json user = userJson(db, userId);
  // The claims carry the session id so authenticate() can check the session row; expiry is one
  // hour after now, and is_anonymous is copied from the user just read.
  const json claims = {{"sub", userId},
                       {"aud", "authenticated"},
                       {"role", "authenticated"},
                       {"iat", now},
                       {"exp", now + kAccessTokenSeconds},
                       {"session_id", sessionId},
                       {"is_anonymous", user["is_anonymous"]}};
  return {{"access_token", signJwt(claims, context.jwtSecret)},
          {"token_type", "bearer"},
          {"expires_in", kAccessTokenSeconds},
          {"expires_at", now + kAccessTokenSeconds},
          {"refresh_token", refreshToken},
          {"user", user}};
}

json newSession(ServiceContext& context, LocalDatabase& db, const std::string& userId) {
  // The session row is written before its first refresh token, which refers to it; every caller
  // runs this inside a transaction, so both rows land together.
  const std::string sessionId = randomUuid();
  db.execute("INSERT INTO backend_sessions (id, user_id, created_at) VALUES (?, ?, ?)",
             {sessionId, userId, context.now()});
  return sessionJson(context, db, userId, sessionId, newRefreshToken(db, sessionId, context.now()));
}

std::string createUser(LocalDatabase& db, std::int64_t now, std::optional<std::string> email,
                       std::optional<std::string> passwordHash) {
  const std::string id = randomUuid();
  // A user without an address is anonymous; passwordHash may be absent, as it is for anonymous
  // accounts.
  const bool anonymous = !email.has_value();
  db.execute(
      "INSERT INTO backend_users (id, email, password_hash, is_anonymous, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {id, email, passwordHash, std::int64_t{anonymous ? 1 : 0}, now, now});
  return id;
}

std::optional<std::string> userIdByEmail(LocalDatabase& db, const std::string& email) {
  // Callers lowercase addresses before storing and looking them up, so this exact match finds an
  // address typed in any case.
  const auto rows = db.select("SELECT id FROM backend_users WHERE email = ?", {email});
  if (rows.empty()) return std::nullopt;
  return rows[0].text("id");
}

// --- one-time codes ---

struct IssuedCode {
  std::string code;       // typed by the person
  std::string linkToken;  // carried by the link
};

IssuedCode issueCode(ServiceContext& context, LocalDatabase& db, const std::string& userId, const std::string& purpose,
                     const std::string& email, const std::optional<std::string>& challenge,
                     const std::string& redirectTo) {
  // A new code replaces the earlier ones of the same purpose.
  db.execute("UPDATE backend_one_time_codes SET used = 1 WHERE user_id = ? AND purpose = ?", {userId, purpose});
  // Six random digits to type and a random token for the link, both stored only as hashes; the
  // redirect is filtered through safeRedirect before it is stored.
  IssuedCode issued{randomDigits(6), randomToken()};
  db.execute(
      "INSERT INTO backend_one_time_codes (id, user_id, purpose, email, code_hash, link_hash, code_challenge, "
      "redirect_to, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {randomUuid(), userId, purpose, email, sha256Hex(issued.code), sha256Hex(issued.linkToken), challenge,
       safeRedirect(redirectTo), context.now() + kOneTimeCodeSeconds});
  return issued;
}

void mailCode(ServiceContext& context, const std::string& email, const std::string& purpose, const IssuedCode& issued,
              const std::string& redirectTo) {
  // subjects.at throws for a purpose not listed; each caller passes one of these three.
  static const std::map<std::string, std::string> subjects = {{"signup", "Confirm your sign-up"},
                                                              {"recovery", "Reset your password"},
                                                              {"email_change", "Confirm your e-mail address"}};
  // The link carries the raw link token and the filtered, percent-encoded redirect, and points at
  // the GET verify route below.
  const std::string link = context.url + "/auth/v1/verify?token=" + issued.linkToken + "&type=" + purpose +
                           "&redirect_to=" + encode(safeRedirect(redirectTo));
  writeOutboxMessage(context, email, subjects.at(purpose),
                     "Your code: " + issued.code + "\n\nOr open this link:\n" + link + "\n");
}

// The fields of a matched code row that verification needs; challenge is empty when the code was
// issued without PKCE.
struct CodeRow {
  std::string id;
  std::string userId;
  std::string purpose;
  std::string email;
  std::optional<std::string> challenge;
  std::string redirectTo;
};

std::vector<std::string> purposesOf(const std::string& type) {
  // Three request types share the signup codes; any other type fails with 400, which is why the
  // function can end without a return.
  if (type == "signup" || type == "email" || type == "magiclink") return {"signup"};
  if (type == "recovery") return {"recovery"};
  if (type == "email_change") return {"email_change"};
  fail(400, "validation_failed", "Verify requires a verification type");
}

std::optional<CodeRow> findCode(LocalDatabase& db, std::int64_t now, const std::string& purpose,
                                const std::string& column, const std::string& hash,
                                const std::optional<std::string>& email) {
  // column is spliced into the SQL text, and only the fixed names "code_hash" and "link_hash" are
  // passed; a code matches only while unused, under the attempt limit and unexpired.
  const std::string sql =
      "SELECT id, user_id, purpose, email, code_challenge, redirect_to FROM backend_one_time_codes WHERE used = 0 AND "
      "attempts < ? AND expires_at > ? AND purpose = ? AND " + column + " = ?" + (email ? " AND email = ?" : "");
  SqlArgs args = {kMaxCodeAttempts, now, purpose, hash};
  // A typed code is only looked up together with the address it was mailed to.
  if (email) args.emplace_back(*email);
  const auto rows = db.select(sql, args);
  if (rows.empty()) return std::nullopt;
  const auto& row = rows[0];
  return CodeRow{row.text("id"), row.text("user_id"), row.text("purpose"), row.text("email"),
                 row.optionalText("code_challenge"), row.text("redirect_to")};
}

// What a verified code does to its user.
void applyCode(LocalDatabase& db, std::int64_t now, const CodeRow& code) {
  // Spending the code first means a second verify of the same code finds nothing.
  db.execute("UPDATE backend_one_time_codes SET used = 1 WHERE id = ?", {code.id});
  // A recovery code takes neither branch: it is only spent, and the session the caller then issues
  // is what lets updateUser set a new password.
  if (code.purpose == "signup") {
    // coalesce keeps the first confirmation time when the address was already confirmed.
    db.execute("UPDATE backend_users SET email_confirmed_at = coalesce(email_confirmed_at, ?), updated_at = ? "
               "WHERE id = ?",
               {now, now, code.userId});
  } else if (code.purpose == "email_change") {
    const auto owner = userIdByEmail(db, code.email);
    // Another account may have taken the address since the code was sent, so ownership is checked
    // again when the code is applied.
    if (owner && *owner != code.userId) fail(422, "email_exists", "A user with this email address has already been registered");
    // The claim of an anonymous account: the address makes it a full one.
    db.execute("UPDATE backend_users SET email = ?, new_email = NULL, is_anonymous = 0, email_confirmed_at = ?, "
               "updated_at = ? WHERE id = ?",
               {code.email, now, now, code.userId});
  }
}

// One answer for wrong, expired, spent and locked codes alike.
[[noreturn]] void invalidCode() { fail(403, "otp_expired", "Token has expired or is invalid"); }

// --- routes ---

void signUp(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const json body = parseJsonBody(request.body);
  // Only a body with neither field makes an anonymous account, which gets a session at once; a
  // body with either field takes the e-mail path and its checks.
  if (!body.contains("email") && !body.contains("password")) {
    const json session = context.store->access([&](LocalDatabase& db) {
      return db.transaction([&] { return newSession(context, db, createUser(db, context.now(), std::nullopt, std::nullopt)); });
    });
    context.log("local-backend: anonymous account created");
    return sendJson(response, 200, session);
  }
  const std::string email = requireEmail(body);
  const std::string password = textOf(body, "password");
  requireStrongPassword(password);
  const std::string passwordHash = hashPassword(password);  // outside the lock: it takes a while
  const std::string challenge = textOf(body, "code_challenge");
  const std::string redirectTo = request.get_param_value("redirect_to");
  // The duplicate check, the insert and the first code are made in one transaction.
  const auto [user, issued] = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&] {
      if (userIdByEmail(db, email)) fail(422, "user_already_exists", "User already registered");
      const std::string id = createUser(db, context.now(), email, passwordHash);
      const auto code = issueCode(context, db, id, "signup", email,
                                  challenge.empty() ? std::nullopt : std::optional(challenge), redirectTo);
      return std::pair{userJson(db, id), code};
    });
  });
  // Mail goes out only after the transaction returns, and the reply is the user without a session:
  // signing in waits for confirmation.
  mailCode(context, email, "signup", issued, redirectTo);
  json reply = user;
  reply["confirmation_sent_at"] = isoTime(context.now());
  sendJson(response, 200, reply);
}

json passwordGrant(ServiceContext& context, const json& body) {
  const std::string email = lowerCase(textOf(body, "email"));
  const std::string password = textOf(body, "password");
  const auto found = context.store->access([&](LocalDatabase& db) {
    // Read outside any transaction; the session is then made in a second, separate access.
    return db.select("SELECT id, password_hash, email_confirmed_at FROM backend_users WHERE email = ?", {email});
  });
  // An unknown address costs the same hash as a known one.
  static const std::string unknownUserHash = hashPassword(randomToken());
  const bool matches = passwordMatches(
      password, found.empty() ? unknownUserHash : found[0].optionalText("password_hash").value_or(unknownUserHash));
  // Unknown address and wrong password give the same error; an unconfirmed address is only
  // revealed once the password has matched.
  if (found.empty() || !matches) fail(400, "invalid_credentials", "Invalid login credentials");
  if (!found[0].optionalInteger("email_confirmed_at")) fail(400, "email_not_confirmed", "Email not confirmed");
  return context.store->access([&](LocalDatabase& db) {
    return db.transaction([&] { return newSession(context, db, found[0].text("id")); });
  });
}

json refreshGrant(ServiceContext& context, const json& body) {
  const std::string hash = sha256Hex(textOf(body, "refresh_token"));
  return context.store->access([&](LocalDatabase& db) {
    return db.transaction([&]() -> json {
      // The token is read with its session so that not-found, revoked session and reuse can be
      // told apart, checked in that order.
      const auto rows = db.select(
          "SELECT t.session_id, t.used, s.user_id, s.revoked FROM backend_refresh_tokens t JOIN backend_sessions s ON "
          "s.id = t.session_id WHERE t.token_hash = ?",
          {hash});
      if (rows.empty()) fail(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
      const std::string sessionId = rows[0].text("session_id");
      if (rows[0].integer("revoked") != 0) fail(400, "session_expired", "Invalid Refresh Token: Session Expired");
      if (rows[0].integer("used") != 0) {
        // A token used twice has leaked: its whole family ends.
        db.execute("UPDATE backend_sessions SET revoked = 1 WHERE id = ?", {sessionId});
        // Returned rather than thrown so the transaction ends normally with the revocation
        // written; token() turns the marker into the error.
        return json{{"reused", true}};
      }
      // Rotation: the presented token is spent and a new one is issued for the same session, which
      // keeps its id.
      db.execute("UPDATE backend_refresh_tokens SET used = 1 WHERE token_hash = ?", {hash});
      return sessionJson(context, db, rows[0].text("user_id"), sessionId,
                         newRefreshToken(db, sessionId, context.now()));
    });
  });
}

json pkceGrant(ServiceContext& context, const json& body) {
  const std::string hash = sha256Hex(textOf(body, "auth_code"));
  const std::string verifier = textOf(body, "code_verifier");
  const json session = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&]() -> json {
      const auto rows = db.select(
          "SELECT user_id, code_challenge FROM backend_auth_codes WHERE code_hash = ? AND used = 0 AND expires_at > ?",
          {hash, context.now()});
      // Only an unused, unexpired auth code is found; it is the raw value from a verifyLink
      // redirect, matched by its hash.
      if (rows.empty()) fail(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
      // One try per code, right or wrong: the spent code is committed either way.
      db.execute("UPDATE backend_auth_codes SET used = 1 WHERE code_hash = ?", {hash});
      // S256 check: the verifier's SHA-256, base64url-encoded, must equal the stored challenge;
      // null is returned instead of failing so the used mark above is kept.
      if (!constantTimeEquals(base64UrlEncode(sha256(verifier)), rows[0].text("code_challenge"))) return nullptr;
      return newSession(context, db, rows[0].text("user_id"));
    });
  });
  if (session.is_null()) fail(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
  return session;
}

void token(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const json body = parseJsonBody(request.body);
  // The grant type comes from the query string, while its fields come from the JSON body.
  const std::string grant = request.get_param_value("grant_type");
  if (grant == "password") return sendJson(response, 200, passwordGrant(context, body));
  if (grant == "pkce") return sendJson(response, 200, pkceGrant(context, body));
  if (grant == "refresh_token") {
    const json reply = refreshGrant(context, body);
    if (reply.contains("reused")) {
      context.log("local-backend: a refresh token was used twice; its session is revoked");
      fail(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    return sendJson(response, 200, reply);
  }
  fail(400, "unsupported_grant_type", "unsupported_grant_type");
}

void verifyPost(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const json body = parseJsonBody(request.body);
  const auto purposes = purposesOf(textOf(body, "type"));
  // token_hash is the link token an app got back from verifyLink; without it, the typed code must
  // come with the address it was mailed to.
  const std::string tokenHash = textOf(body, "token_hash");
  const std::string token = textOf(body, "token");
  const std::optional<std::string> email =
      tokenHash.empty() ? std::optional(lowerCase(textOf(body, "email"))) : std::nullopt;
  const json session = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&]() -> json {
      for (const auto& purpose : purposes) {
        const auto code = tokenHash.empty() ? findCode(db, context.now(), purpose, "code_hash", sha256Hex(token), email)
                                            : findCode(db, context.now(), purpose, "link_hash", sha256Hex(tokenHash),
                                                       std::nullopt);
        // A purpose without a matching code moves on to the next; the first match is spent and
        // signs its user in.
        if (!code) continue;
        applyCode(db, context.now(), *code);
        return newSession(context, db, code->userId);
      }
      return nullptr;
    });
  });
  if (session.is_null()) {
    // Six digits are guessable: each wrong try counts against the address's codes.
    if (email) {
      context.store->access([&](LocalDatabase& db) {
        // Runs in its own access after the failed transaction, and counts against every unused
        // code of that address, whatever its purpose.
        db.execute("UPDATE backend_one_time_codes SET attempts = attempts + 1 WHERE email = ? AND used = 0", {*email});
      });
    }
    invalidCode();
  }
  sendJson(response, 200, session);
}

void redirect(httplib::Response& response, const std::string& location) {
  // 303 makes the browser follow with a GET whatever the original method was.
  response.status = 303;
  response.set_header("Location", location);
}

void verifyLink(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const std::string type = request.get_param_value("type");
  const std::string linkToken = request.get_param_value("token");
  // On failure the error goes to the requested redirect, after filtering, not to one stored with a
  // code.
  const std::string fallback = safeRedirect(request.get_param_value("redirect_to"));
  const auto target = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&]() -> std::optional<std::string> {
      for (const auto& purpose : purposesOf(type)) {
        const auto code = findCode(db, context.now(), purpose, "link_hash", sha256Hex(linkToken), std::nullopt);
        if (!code) continue;
        // On this path the code is not spent here; it is spent when the app posts the token_hash
        // back to verifyPost.
        if (!code->challenge) {
          // No PKCE flow waits for it: the app verifies the token itself.
          return withQuery(code->redirectTo, "token_hash=" + encode(linkToken) + "&type=" + encode(purpose));
        }
        // With a PKCE challenge the code is spent here and traded for a five-minute auth code,
        // stored by hash, which pkceGrant exchanges together with the verifier.
        applyCode(db, context.now(), *code);
        const std::string authCode = randomUuid();
        db.execute("INSERT INTO backend_auth_codes (code_hash, user_id, code_challenge, purpose, expires_at) "
                   "VALUES (?, ?, ?, ?, ?)",
                   {sha256Hex(authCode), code->userId, *code->challenge, purpose, context.now() + kAuthCodeSeconds});
        return withQuery(code->redirectTo, "code=" + authCode);
      }
      return std::nullopt;
    });
  });
  // A link that matches nothing ends at the fallback with an access_denied error in the query.
  redirect(response, target ? *target
                            : withQuery(fallback, "error=access_denied&error_code=otp_expired&error_description=" +
                                                      encode("Email link is invalid or has expired")));
}

void resend(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const json body = parseJsonBody(request.body);
  const std::string type = textOf(body, "type");
  const std::string email = requireEmail(body);
  const std::string redirectTo = request.get_param_value("redirect_to");
  if (type != "signup" && type != "email_change") fail(400, "validation_failed", "Unsupported resend type");
  const auto issued = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&]() -> std::optional<IssuedCode> {
      // Signup codes go only to unconfirmed accounts with that address, and email_change codes to
      // the account whose pending new_email it is.
      const auto rows = db.select(type == "signup"
                                      ? "SELECT id FROM backend_users WHERE email = ? AND email_confirmed_at IS NULL"
                                      : "SELECT id FROM backend_users WHERE new_email = ?",
                                  {email});
      if (rows.empty()) return std::nullopt;
      // Resent codes carry no challenge, so their links always take the token_hash route.
      return issueCode(context, db, rows[0].text("id"), type, email, std::nullopt, redirectTo);
    });
  });
  // The same answer whether or not the address is known.
  if (issued) mailCode(context, email, type, *issued, redirectTo);
  sendJson(response, 200, json::object());
}

void recover(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const json body = parseJsonBody(request.body);
  const std::string email = requireEmail(body);
  const std::string challenge = textOf(body, "code_challenge");
  const std::string redirectTo = request.get_param_value("redirect_to");
  const auto issued = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&]() -> std::optional<IssuedCode> {
      // Any account with the address may recover, confirmed or not; a given challenge makes the
      // mailed link a PKCE one.
      const auto id = userIdByEmail(db, email);
      if (!id) return std::nullopt;
      return issueCode(context, db, *id, "recovery", email,
                       challenge.empty() ? std::nullopt : std::optional(challenge), redirectTo);
    });
  });
  if (issued) mailCode(context, email, "recovery", *issued, redirectTo);
  sendJson(response, 200, json::object());
}

void updateUser(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, {{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}});
  const json body = parseJsonBody(request.body);
  std::optional<std::string> passwordHash;
  // The password is checked and hashed before the lock and replaced at once, while an address
  // change waits for its code.
  if (body.contains("password")) {
    requireStrongPassword(textOf(body, "password"));
    passwordHash = hashPassword(textOf(body, "password"));
  }
  const std::optional<std::string> email = body.contains("email") ? std::optional(requireEmail(body)) : std::nullopt;
  const auto [user, issued] = context.store->access([&](LocalDatabase& db) {
    return db.transaction([&] {
      const std::int64_t now = context.now();
      if (passwordHash) {
        db.execute("UPDATE backend_users SET password_hash = ?, updated_at = ? WHERE id = ?",
                   {*passwordHash, now, identity.userId});
      }
      std::optional<IssuedCode> code;
      // Nothing happens when the address is already the user's own; otherwise another owner fails
      // with 422, and the address waits in new_email for its code.
      if (email && db.select("SELECT 1 FROM backend_users WHERE id = ? AND email IS ?", {identity.userId, *email}).empty()) {
        const auto owner = userIdByEmail(db, *email);
        if (owner) fail(422, "email_exists", "A user with this email address has already been registered");
        db.execute("UPDATE backend_users SET new_email = ?, updated_at = ? WHERE id = ?", {*email, now, identity.userId});
        // The code goes to the new address; applyCode moves it into email, and for an anonymous
        // account that is what turns it into a full one.
        code = issueCode(context, db, identity.userId, "email_change", *email, std::nullopt,
                         request.get_param_value("redirect_to"));
      }
      return std::pair{userJson(db, identity.userId), code};
    });
  });
  if (issued) mailCode(context, *email, "email_change", *issued, request.get_param_value("redirect_to"));
  sendJson(response, 200, user);
}

void logout(ServiceContext& context, const httplib::Request& request, httplib::Response& response) {
  const Identity identity = requireBearer(context, request, {{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}});
  // Any scope other than "local", including none, revokes every session of the user.
  const bool global = request.get_param_value("scope") != "local";
  // Access tokens of the revoked sessions stop working at once, since authenticate() checks the
  // session row on each use.
  context.store->access([&](LocalDatabase& db) {
    if (global) {
      db.execute("UPDATE backend_sessions SET revoked = 1 WHERE user_id = ?", {identity.userId});
    } else {
      db.execute("UPDATE backend_sessions SET revoked = 1 WHERE id = ?", {identity.sessionId});
    }
  });
  context.store->announceChange();  // open sync streams of the ended sessions close
  response.status = 204;
}

// No external provider is enabled here: the browser goes back to the app
// with the error a backend gives for a provider that is not enabled.
std::string providerNotEnabled() {
  return withQuery(std::string(kDefaultRedirect),
                   "error=invalid_request&error_code=validation_failed&error_description=" +
                       encode("Unsupported provider: provider is not enabled"));
}

}  // namespace

std::optional<Identity> authenticate(ServiceContext& context, std::string_view accessToken) {
  // Signature and expiry are checked by verifyJwt against now; sub and session_id must then be
  // strings.
  const auto claims = verifyJwt(accessToken, context.jwtSecret, context.now());
  if (!claims || !claims->contains("sub") || !(*claims)["sub"].is_string() || !claims->contains("session_id") ||
      !(*claims)["session_id"].is_string()) {
    return std::nullopt;
  }
  Identity identity{(*claims)["sub"].get<std::string>(), (*claims)["session_id"].get<std::string>(),
                    (*claims)["exp"].get<std::int64_t>()};
  // An unexpired token is still refused once its session is revoked or belongs to another user.
  const bool open = context.store->access([&](LocalDatabase& db) {
    return !db.select("SELECT 1 FROM backend_sessions WHERE id = ? AND user_id = ? AND revoked = 0",
                      {identity.sessionId, identity.userId})
                .empty();
  });
  if (!open) return std::nullopt;
  return identity;
}

Identity requireBearer(ServiceContext& context, const httplib::Request& request, const json& unauthorized) {
  const auto token = authorizationToken(request, "Bearer");
  // A missing header and a bad token both end in 401 with the body the caller supplies.
  const auto identity = token ? authenticate(context, *token) : std::nullopt;
  if (!identity) throw RouteError(401, unauthorized);
  return *identity;
}

bool hasPublishableKey(const ServiceContext& context, const httplib::Request& request) {
  return constantTimeEquals(request.get_header_value("apikey"), context.options.publishableKey);
}

void addAuthRoutes(httplib::Server& server, ServiceContext& context) {
  // Every handler passes through guarded(); the lambda holds context by reference, so context must
  // outlive the server.
  const auto route = [&context](ServiceRoute handler) { return guarded(context, handler); };
  server.Post("/auth/v1/signup", route(signUp));
  server.Post("/auth/v1/token", route(token));
  server.Post("/auth/v1/verify", route(verifyPost));
  server.Get("/auth/v1/verify", route(verifyLink));
  server.Post("/auth/v1/resend", route(resend));
  server.Post("/auth/v1/recover", route(recover));
  server.Put("/auth/v1/user", route(updateUser));
  server.Get("/auth/v1/user", route([](ServiceContext& c, const httplib::Request& request, httplib::Response& response) {
    const Identity identity = requireBearer(c, request, {{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}});
    sendJson(response, 200, c.store->access([&](LocalDatabase& db) { return userJson(db, identity.userId); }));
  }));
  server.Post("/auth/v1/logout", route(logout));
  // Sign-in with an external provider always redirects back with the not-enabled error.
  server.Get("/auth/v1/authorize", route([](ServiceContext&, const httplib::Request&, httplib::Response& response) {
    redirect(response, providerNotEnabled());
  }));
  server.Get("/auth/v1/user/identities/authorize",
             route([](ServiceContext& c, const httplib::Request& request, httplib::Response& response) {
               requireBearer(c, request, {{"code", 401}, {"error_code", "bad_jwt"}, {"msg", "invalid JWT"}});
               // The returned URL points at the authorize route above, so linking any provider
               // ends in the same error; the provider name is percent-encoded.
               sendJson(response, 200, {{"url", c.url + "/auth/v1/authorize?provider=" +
                                                    encode(request.get_param_value("provider"))}});
             }));
}

}  // namespace velmo::local_backend
