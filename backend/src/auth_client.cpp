/*
 * Client for the backend's auth endpoints under backendUrl plus "/auth/v1". It keeps one current
 * session in session_, writes it to sessionStorage, renews it on a timer and emits every change
 * through changes_. Each public call goes through request(), which sends the HTTP call, records
 * the server's clock and turns non-2xx replies into AuthError kinds. Callbacks then parse the
 * reply with sessionFrom and pass it to saveSession, which stores, persists, reschedules and
 * emits, in that order. PKCE flows store an encoded PendingAuthFlow under verifierKey;
 * exchangeCodeForSession consumes it later. The client must be owned by a std::shared_ptr, since
 * nearly every call uses shared_from_this.
 */
#include "auth_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>

#include "crypto.h"
#include "text_helpers.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/base/bounded_json.h"

namespace velmo {

using nlohmann::json;

namespace {

// Replies of the auth service are small; a larger one is refused unread.
constexpr std::size_t kMaxReplyBytes = 1 << 20;
// The longest lifetime a reply's "expires_in" may give a session.
constexpr std::int64_t kLongestLifetimeSeconds = 10LL * 366 * 24 * 3600;
// A clock this close to the server's counts as agreeing: the difference is
// the reply's travel time, not a wrong clock.
constexpr std::chrono::seconds kClockAgreement{30};
// Background refreshes that failed for a passing reason, or that brought a
// session that counts as expired at once, wait this long, doubling each time.
constexpr std::chrono::seconds kFirstRefreshBackoff{10};
// Caps the doubling renewal pause, giving pauses of 10, 20, 40, 80, 160, 320, then 600 seconds
// from then on.
constexpr std::chrono::seconds kLongestRefreshBackoff{600};

// Truncates to whole seconds, so any fractional part of the clock is dropped.
std::int64_t epochSecondsOf(Instant instant) {
  return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
}

// Removes every trailing slash, not just one, so joining "/auth/v1" never yields a double slash;
// "host//" becomes "host".
std::string trimTrailingSlash(std::string url) {
  while (url.ends_with('/')) url.pop_back();
  return url;
}

// The auth service's error answer as the matching AuthError kind.
std::exception_ptr authErrorFrom(const HttpResponse& response) {
  // An unreadable or oversized body becomes a null value, and the body.is_object() checks below
  // keep it from being searched as an object.
  const json body = parseBoundedJson(response.body).value_or(json());
  // "error_code" wins over "code" when a body carries both.
  std::optional<std::string> code = textMember(body, "error_code");
  if (!code) code = textMember(body, "code");
  std::string message = "Request failed with status " + std::to_string(response.status);
  // The first text member found in this order replaces the status message; with none, a 500 reads
  // "Request failed with status 500".
  for (const char* name : {"msg", "message", "error_description", "error"}) {
    if (auto text = textMember(body, name)) {
      message = *text;
      break;
    }
  }
  // Gateway statuses are checked first, so a 503 body that mentions weak_password is still
  // reported as retryable.
  if (response.status == 502 || response.status == 503 || response.status == 504) {
    return std::make_exception_ptr(AuthRetryableFetchError(message, code, response.status));
  }
  // weak is end() for a body that is not an object, so it is only dereferenced after the object
  // check.
  const auto weak = body.is_object() ? body.find("weak_password") : body.end();
  // Either signal is enough: the error code alone gives an AuthWeakPasswordError with no reasons.
  // Reasons come only from a weak_password object, and non-string entries are skipped.
  if (code == "weak_password" || (body.is_object() && weak != body.end() && weak->is_object())) {
    std::vector<std::string> reasons;
    if (body.is_object() && weak != body.end() && weak->is_object()) {
      for (const auto& reason : weak->value("reasons", json::array())) {
        if (reason.is_string()) reasons.push_back(reason.get<std::string>());
      }
    }
    return std::make_exception_ptr(AuthWeakPasswordError(message, std::move(reasons), response.status));
  }
  // Every other status, including other 4xx and 500, becomes a plain AuthApiError carrying code
  // and status.
  return std::make_exception_ptr(AuthApiError(message, code, response.status));
}

// The service's answer that the refresh token is no good (unknown, used or
// revoked). A rate limit, a server error or no answer at all is not one.
bool refusesRefreshToken(const std::exception_ptr& error) {
  // Rethrowing is how the stored exception's type is inspected. Only an AuthApiError with 400, 401
  // or 403 counts; retryable errors carry 502 to 504 or no status from the service.
  try {
    std::rethrow_exception(error);
  } catch (const AuthApiError& refusal) {
    const int status = refusal.status();
    return status == 400 || status == 401 || status == 403;
  } catch (...) {
    return false;
  }
}

// A non-array gives an empty list; non-string elements are dropped and duplicates kept.
std::vector<std::string> textElements(const json& list) {
  std::vector<std::string> texts;
  if (!list.is_array()) return texts;
  for (const auto& element : list) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace

// Empty when app_metadata is missing or not an object, or when it has no "providers" member.
std::vector<std::string> AuthUser::appMetadataProviders() const {
  const auto metadata = raw.find("app_metadata");
  if (metadata == raw.end() || !metadata->is_object()) return {};
  const auto providers = metadata->find("providers");
  return providers == metadata->end() ? std::vector<std::string>{} : textElements(*providers);
}

// Identities without a text "provider" are skipped; the same provider may appear more than once.
std::vector<std::string> AuthUser::identityProviders() const {
  std::vector<std::string> providers;
  const auto identities = raw.find("identities");
  if (identities == raw.end() || !identities->is_array()) return providers;
  for (const auto& identity : *identities) {
    if (auto provider = textMember(identity, "provider")) providers.push_back(*provider);
  }
  return providers;
}

// A user needs a non-empty text id. An empty email counts as none. is_anonymous is true only for a
// JSON boolean true, so the string "true" gives false. The whole value is kept in raw, so
// serializeAuthSession can write it back unchanged.
std::optional<AuthUser> parseAuthUser(const json& value) {
  auto id = textMember(value, "id");
  if (!id || id->empty()) return std::nullopt;
  AuthUser user;
  user.id = *id;
  user.email = textMember(value, "email");
  if (user.email && user.email->empty()) user.email.reset();
  const auto anonymous = value.find("is_anonymous");
  user.isAnonymous = anonymous != value.end() && anonymous->is_boolean() && anonymous->get<bool>();
  user.raw = value;
  return user;
}

// Both tokens and a readable user are required, otherwise there is no session. The expiry comes
// first from expires_at, then from expires_in counted from now, then from the access token's
// claims. Example: now at 1000 seconds and expires_in 3600 give expiresAt 4600. A negative
// expires_in, or one above ten years, is ignored.
std::optional<AuthSession> parseAuthSession(const json& value, Instant now) {
  auto accessToken = textMember(value, "access_token");
  auto refreshToken = textMember(value, "refresh_token");
  if (!accessToken || !refreshToken || !value.contains("user")) return std::nullopt;
  auto user = parseAuthUser(value["user"]);
  if (!user) return std::nullopt;
  AuthSession session{*accessToken, *refreshToken, std::nullopt, std::move(*user)};
  // Each source is range-checked before use; one out of range counts as
  // absent, and with no readable source the expiry is unknown.
  if (const auto at = value.find("expires_at"); at != value.end()) session.expiresAt = epochSecondsIn(*at);
  // expires_in is read only when expires_at is missing or out of range.
  if (const auto in = value.find("expires_in"); !session.expiresAt && in != value.end()) {
    if (const auto seconds = boundedInteger(*in, 0, kLongestLifetimeSeconds)) {
      session.expiresAt = epochSecondsOf(now) + *seconds;
    }
  }
  // readJwtClaims throws for a token that is not a readable JWT, which is caught below.
  if (!session.expiresAt) {
    try {
      session.expiresAt = readJwtClaims(session.accessToken).expiresAt;
    } catch (const std::exception&) {
      // An opaque token: the session has no known expiry.
    }
  }
  return session;
}

// Only the absolute expires_at is written, so a reloaded session's expiry does not depend on when
// it is read back. token_type is always "bearer".
std::string serializeAuthSession(const AuthSession& session) {
  json value = {{"access_token", session.accessToken},
                {"refresh_token", session.refreshToken},
                {"token_type", "bearer"},
                {"user", session.user.raw}};
  if (session.expiresAt) value["expires_at"] = *session.expiresAt;
  return value.dump();
}

// Example: verifier "abc", a recovery flow and startedAt 1700 encode as
// "abc/PASSWORD_RECOVERY@1700".
std::string PendingAuthFlow::encode() const {
  std::string text = verifier;
  if (passwordRecovery) text += "/PASSWORD_RECOVERY";
  if (startedAt) text += "@" + std::to_string(*startedAt);
  return text;
}

// Parsing runs from the end. The last '@' splits off the seconds, and a suffix that is not all
// digits is still cut off but leaves startedAt empty. The first '/' then splits off the mark, and
// any text after it other than the exact mark gives passwordRecovery false. Example:
// "abc/PASSWORD_RECOVERY@x" gives verifier "abc", recovery true and no start time.
std::optional<PendingAuthFlow> PendingAuthFlow::decode(const std::string& stored) {
  if (stored.empty()) return std::nullopt;
  PendingAuthFlow flow;
  std::string_view text = stored;
  if (const auto at = text.rfind('@'); at != std::string_view::npos) {
    std::int64_t seconds = 0;
    const auto digits = text.substr(at + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (error == std::errc() && end == digits.data() + digits.size()) flow.startedAt = seconds;
    text = text.substr(0, at);
  }
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    flow.passwordRecovery = text.substr(slash + 1) == "PASSWORD_RECOVERY";
    text = text.substr(0, slash);
  }
  flow.verifier = std::string(text);
  return flow;
}

// The slash is trimmed once here so every URL built later joins cleanly.
AuthClient::AuthClient(AuthClientOptions options) : options_(std::move(options)) {
  options_.backendUrl = trimTrailingSlash(options_.backendUrl);
}

// done always reports success, even when the stored session was unreadable and dropped. Without
// storage the initial state is announced at once. announce runs only after the stored session has
// been read, so the first emission and timer use it.
void AuthClient::initialize(Callback<Outcome<void>> done) {
  auto announce = [self = shared_from_this(), done = std::move(done)] {
    self->changes_.emit({AuthChangeEvent::initialSession, self->session_});
    self->scheduleRefresh();
    done({});
  };
  if (!options_.sessionStorage) {
    announce();
    return;
  }
  options_.sessionStorage->accessToken(
      [self = shared_from_this(), announce = std::move(announce)](std::optional<std::string> text) {
        // With no stored text, session_ is left as it was.
        if (text) {
          // The stored session holds a user that was read at the reply's
          // limit, possibly as a whole reply: one level deeper here.
          const json stored = parseBoundedJson(*text, {.maxDepth = JsonLimits{}.maxDepth + 1}).value_or(json());
          // The stored form carries expires_at, so the time passed here only matters for a text
          // that lacks it; no reply has corrected the clock offset yet.
          self->session_ = parseAuthSession(stored, self->serverNow());
          // An unreadable stored session is dropped rather than kept forever.
          if (!self->session_) self->options_.sessionStorage->removePersistedSession();
        }
        announce();
      });
}

// No session, or an unknown expiry, reports false, so getSession never renews such a session.
// Example: expiresAt 1000 counts as expired from server time 940 onward, because of the 60-second
// margin.
bool AuthClient::sessionExpired() const {
  if (!session_ || !session_->expiresAt) return false;
  const Instant expiry{std::chrono::seconds(*session_->expiresAt)};
  return expiry - expiryMargin <= serverNow();
}

// Each subscriber first receives the session as it is at subscription as initialSession, then
// every later change from changes_.
Observable<AuthStateChange> AuthClient::stateChanges() const {
  return Observable<AuthStateChange>([self = shared_from_this()](Observer<AuthStateChange> observer) {
    observer.value({AuthChangeEvent::initialSession, self->session_});
    return self->changes_.observable().subscribe(std::move(observer));
  });
}

// An empty redirect gives an empty query, and callers add "?" or "&" only when the query is
// non-empty.
std::string AuthClient::redirectQuery(const std::string& redirectTo) const {
  return redirectTo.empty() ? std::string() : "redirect_to=" + urlEncode(redirectTo);
}

// Without a bearer the api key doubles as the bearer token, so calls made before sign-in still
// authenticate the application.
void AuthClient::request(std::string method, const std::string& pathAndQuery, std::optional<json> body,
                         std::optional<std::string> bearer, Callback<Outcome<json>> done) {
  HttpRequest http;
  http.method = std::move(method);
  http.url = options_.backendUrl + "/auth/v1" + pathAndQuery;
  http.timeout = options_.requestTimeout;
  http.headers = {{"apikey", options_.apiKey},
                  {"Authorization", "Bearer " + bearer.value_or(options_.apiKey)},
                  {"Accept", "application/json"}};
  if (body) {
    http.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
    http.body = body->dump();
  }
  http.maxResponseBytes = kMaxReplyBytes;
  // A weak pointer keeps a pending reply from holding the client alive. done still runs if the
  // client is gone; only the clock note is skipped.
  options_.http->send(std::move(http), [weak = weak_from_this(), done = std::move(done)](Outcome<HttpResponse> reply) {
    if (auto self = weak.lock(); self && reply) self->noteServerTime(*reply);
    if (!reply) {
      // The service was not reached: worth trying again later.
      done(errorOf(AuthRetryableFetchError(describeError(reply.error()))));
      return;
    }
    // Any status outside 2xx becomes the matching AuthError kind.
    if (reply->status < 200 || reply->status > 299) {
      done(std::unexpected(authErrorFrom(*reply)));
      return;
    }
    // An empty 2xx body, such as a logout's, reads as an empty object rather than an error.
    if (reply->body.empty()) {
      done(json::object());
      return;
    }
    // An unreadable 2xx body is reported with its 2xx status, so refusesRefreshToken never treats
    // it as a refusal.
    auto parsed = parseBoundedJson(reply->body);
    if (!parsed) {
      done(errorOf(AuthApiError("The auth service sent an unreadable reply.", std::nullopt, reply->status)));
      return;
    }
    done(std::move(*parsed));
  });
}

// The timer is rescheduled before emitting, so listeners already see the new session stored and
// its renewal armed. scheduleRefresh also consumes the expiryUnreadable_ flag that sessionFrom set
// for this session.
void AuthClient::saveSession(AuthSession session, AuthChangeEvent event) {
  session_ = std::move(session);
  if (options_.sessionStorage) options_.sessionStorage->persistSession(serializeAuthSession(*session_));
  scheduleRefresh();
  changes_.emit({event, session_});
}

// expired is passed on to listeners to tell a lost renewal from a chosen sign-out. The renewal
// timer is cancelled so it cannot fire without a session.
void AuthClient::removeSession(bool expired) {
  session_.reset();
  if (options_.sessionStorage) options_.sessionStorage->removePersistedSession();
  if (refreshTimer_ != 0) options_.scheduler->cancel(std::exchange(refreshTimer_, 0));
  changes_.emit({AuthChangeEvent::signedOut, std::nullopt, expired});
}

Instant AuthClient::serverNow() const { return options_.clock() + serverClockOffset_; }

// A missing or unparseable Date header clears lastReplyDated_, so the next sessionFrom falls back
// to the token's issue time. Example: a server 100 s ahead sets a 100 s offset, while one 20 s
// ahead resets the offset to zero.
void AuthClient::noteServerTime(const HttpResponse& reply) {
  const auto date = reply.header("date");
  const std::time_t seconds = date ? curl_getdate(date->c_str(), nullptr) : -1;
  lastReplyDated_ = seconds > 0;
  if (!lastReplyDated_) return;
  const auto offset = std::chrono::seconds(seconds) - std::chrono::duration_cast<std::chrono::seconds>(
                                                          options_.clock().time_since_epoch());
  serverClockOffset_ = std::chrono::abs(offset) <= kClockAgreement ? Instant::duration{0} : Instant::duration{offset};
}

// expiryUnreadable_ is set only when a session was read, no expiry could be found even in the
// token, and the reply did name an expiry; otherwise it is cleared.
std::optional<AuthSession> AuthClient::sessionFrom(const json& reply) {
  // A token is issued just before its reply: its "iat" tells the server's time
  // when the reply carried no date.
  if (const auto token = textMember(reply, "access_token"); token && !lastReplyDated_) noteIssuedAt(*token);
  auto session = parseAuthSession(reply, serverNow());
  expiryUnreadable_ = session && !session->expiresAt && reply.is_object() &&
                      (reply.contains("expires_at") || reply.contains("expires_in"));
  return session;
}

// Unlike noteServerTime, an issue time within 30 s of the local clock leaves the current offset as
// it was rather than zeroing it. An unreadable token or one without "iat" changes nothing.
void AuthClient::noteIssuedAt(const std::string& accessToken) {
  std::optional<std::int64_t> issuedAt;
  try {
    issuedAt = readJwtClaims(accessToken).issuedAt;
  } catch (const std::exception&) {
    return;
  }
  if (!issuedAt) return;
  const auto offset = std::chrono::seconds(*issuedAt - epochSecondsOf(options_.clock()));
  if (std::chrono::abs(offset) > kClockAgreement) serverClockOffset_ = offset;
}

// Any armed timer is cancelled first, so at most one renewal is ever pending. The
// unreadable-expiry flag is taken and cleared on every call, so only the first schedule after that
// reply acts on it.
void AuthClient::scheduleRefresh() {
  if (refreshTimer_ != 0) options_.scheduler->cancel(std::exchange(refreshTimer_, 0));
  const bool expiryUnreadable = std::exchange(expiryUnreadable_, false);
  if (!options_.autoRefreshToken || !session_) return;
  if (!session_->expiresAt) {
    // The reply gave an expiry, out of range: renewed once, after a pause.
    if (expiryUnreadable && refreshBackoff_ == std::chrono::seconds{0}) armRefresh(nextRefreshBackoff());
    return;
  }
  // Example: expiresAt 5000 and server time 4000 give due 4940, a 940 s delay, and a reset
  // backoff. At server time 4950 the delay is 0, so the wait is 10 s, then 20 s on the next such
  // session.
  const Instant due = Instant{std::chrono::seconds(*session_->expiresAt)} - expiryMargin;
  auto delay = std::max(std::chrono::duration_cast<Scheduler::Duration>(due - serverNow()), Scheduler::Duration{0});
  // A session that counts as expired as soon as it arrives is renewed after a
  // growing pause, never in a tight loop.
  if (delay == Scheduler::Duration{0}) {
    delay = nextRefreshBackoff();
  } else {
    refreshBackoff_ = std::chrono::seconds{0};
  }
  armRefresh(delay);
}

// Goes from zero to 10 s, then doubles each call up to the 600 s cap; only a session with time
// left resets it.
Scheduler::Duration AuthClient::nextRefreshBackoff() {
  refreshBackoff_ = refreshBackoff_ == std::chrono::seconds{0} ? kFirstRefreshBackoff
                                                               : std::min(refreshBackoff_ * 2, kLongestRefreshBackoff);
  return refreshBackoff_;
}

// The new id overwrites refreshTimer_ without cancelling, so callers either cancel first or arm
// only when no timer is set. The id is cleared before refreshing so that saveSession does not
// cancel the timer that has already fired.
void AuthClient::armRefresh(Scheduler::Duration delay) {
  refreshTimer_ = options_.scheduler->postAfter(delay, [weak = weak_from_this()] {
    if (auto self = weak.lock()) {
      self->refreshTimer_ = 0;
      self->refreshInBackground();
    }
  });
}

// A retry is armed only after a failure while a session remains and no timer exists. A success has
// already rescheduled through saveSession. A refusal has cleared the session. A sign-in during the
// request has armed its own timer.
void AuthClient::refreshInBackground() {
  refreshSession([weak = weak_from_this()](Outcome<std::optional<AuthSession>> outcome) {
    auto self = weak.lock();
    if (!self || outcome || !self->session_ || self->refreshTimer_ != 0) return;
    // A passing failure (offline, rate limit, server error): try again later;
    // the session stays until the service refuses its refresh token.
    self->armRefresh(self->nextRefreshBackoff());
  });
}

// Calls made while a renewal runs only queue their callback. The refresh token sent is captured so
// the reply can be matched against the session current when it arrives.
void AuthClient::refreshSession(Callback<Outcome<std::optional<AuthSession>>> done) {
  if (!session_) {
    done(errorOf(AuthSessionMissingError()));
    return;
  }
  refreshWaiters_.push_back(std::move(done));
  if (refreshWaiters_.size() > 1) return;  // one renewal at a time; every caller gets its result
  request("POST", "/token?grant_type=refresh_token", json{{"refresh_token", session_->refreshToken}}, std::nullopt,
          [self = shared_from_this(), sent = session_->refreshToken](Outcome<json> reply) {
            // A sign-out or another sign-in while the request ran is newer than its reply.
            const bool sameSession = self->session_ && self->session_->refreshToken == sent;
            Outcome<std::optional<AuthSession>> result;
            if (!reply) {
              // Only the service's refusal of the refresh token ends the session.
              if (refusesRefreshToken(reply.error()) && sameSession) self->removeSession(true);
              result = std::unexpected(reply.error());
            } else if (!sameSession) {
              // The session changed while the request ran, so the newer session is returned and
              // the reply is not saved.
              result = self->session_;
            } else if (auto session = self->sessionFrom(*reply)) {
              self->saveSession(*session, AuthChangeEvent::tokenRefreshed);
              result = std::optional(std::move(*session));
            } else {
              // A success without a readable session gives an empty result and leaves the current
              // session untouched.
              result = std::optional<AuthSession>();
            }
            // The queue is emptied before the waiters run, so a waiter that calls refreshSession
            // starts a new request instead of queueing on the finished one.
            for (auto& waiter : std::exchange(self->refreshWaiters_, {})) waiter(result);
          });
}

void AuthClient::getSession(Callback<Outcome<std::optional<AuthSession>>> done) {
  // While a renewal waits out its pause, callers get the session as it is
  // rather than asking the service again at once.
  const bool renewalPaused = refreshBackoff_ > std::chrono::seconds{0} && refreshTimer_ != 0;
  // A session that is still fresh, or none at all, is returned without any request.
  if (!session_ || !sessionExpired() || renewalPaused) {
    done(session_);
    return;
  }
  refreshSession(std::move(done));
}

// Turns "no session" into AuthSessionMissingError, so updateUser and linkIdentityUrl always act
// with a session renewed if it had expired.
void AuthClient::withSession(Callback<Outcome<AuthSession>> done) {
  getSession([done = std::move(done)](Outcome<std::optional<AuthSession>> session) {
    if (!session) return done(std::unexpected(session.error()));
    if (!*session) return done(errorOf(AuthSessionMissingError()));
    done(std::move(**session));
  });
}

// Needs a pkceStorage. Storing under the fixed verifierKey replaces any earlier pending flow, so
// only the latest flow's link can be exchanged. Any failure to make the verifier is returned
// through challenge, and nothing is stored.
void AuthClient::startPkce(bool passwordRecovery, Callback<Outcome<std::string>> challenge) {
  std::string verifier;
  try {
    verifier = newPkceCodeVerifier();
  } catch (...) {
    challenge(currentError());
    return;
  }
  // The recovery mark tells the code exchange which kind of link it finishes.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(options_.clock().time_since_epoch()).count();
  options_.pkceStorage->setItem(verifierKey, PendingAuthFlow{verifier, passwordRecovery, now}.encode());
  challenge(pkceCodeChallenge(verifier));
}

// A reply without a session yields an empty result and changes no state.
void AuthClient::signInWithPassword(const std::string& email, const std::string& password,
                                    Callback<Outcome<AuthReply>> done) {
  request("POST", "/token?grant_type=password", json{{"email", email}, {"password", password}}, std::nullopt,
          [self = shared_from_this(), done = std::move(done)](Outcome<json> reply) {
            if (!reply) return done(std::unexpected(reply.error()));
            AuthReply result{self->sessionFrom(*reply), std::nullopt};
            if (result.session) {
              result.user = result.session->user;
              self->saveSession(*result.session, AuthChangeEvent::signedIn);
            }
            done(std::move(result));
          });
}

namespace {

// A sign-up or verification reply: a session, or only the user while the
// address waits for confirmation.
AuthReply sessionOrUser(const json& reply, std::optional<AuthSession> session) {
  AuthReply result{std::move(session), std::nullopt};
  if (result.session) {
    result.user = result.session->user;
  } else if (reply.contains("user")) {
    result.user = parseAuthUser(reply["user"]);
  } else {
    result.user = parseAuthUser(reply);
  }
  return result;
}

}  // namespace

// The verifier is stored before the request. Without an immediate session it stays for the
// confirmation link that exchangeCodeForSession later redeems.
void AuthClient::signUp(const std::string& email, const std::string& password, const std::string& redirectTo,
                        Callback<Outcome<AuthReply>> done) {
  startPkce(false, [self = shared_from_this(), email, password, redirectTo,
                    done = std::move(done)](Outcome<std::string> challenge) mutable {
    if (!challenge) return done(std::unexpected(challenge.error()));
    const std::string query = self->redirectQuery(redirectTo);
    self->request("POST", "/signup" + (query.empty() ? "" : "?" + query),
                  json{{"email", email},
                       {"password", password},
                       {"code_challenge", *challenge},
                       {"code_challenge_method", "s256"}},
                  std::nullopt, [self, done = std::move(done)](Outcome<json> reply) {
                    if (!reply) return done(std::unexpected(reply.error()));
                    AuthReply result = sessionOrUser(*reply, self->sessionFrom(*reply));
                    if (result.session) {
                      // Signed in at once: no confirmation link will come back.
                      self->options_.pkceStorage->removeItem(verifierKey);
                      self->saveSession(*result.session, AuthChangeEvent::signedIn);
                    }
                    done(std::move(result));
                  });
  });
}

// No PKCE is involved; an empty "data" object is the whole request body.
void AuthClient::signInAnonymously(Callback<Outcome<AuthReply>> done) {
  request("POST", "/signup", json{{"data", json::object()}}, std::nullopt,
          [self = shared_from_this(), done = std::move(done)](Outcome<json> reply) {
            if (!reply) return done(std::unexpected(reply.error()));
            AuthReply result = sessionOrUser(*reply, self->sessionFrom(*reply));
            if (result.session) self->saveSession(*result.session, AuthChangeEvent::signedIn);
            done(std::move(result));
          });
}

// The token-hash form sends no email even when one is given.
void AuthClient::verifyOtp(const std::string& type, const std::optional<std::string>& email, const std::string& token,
                           bool isTokenHash, Callback<Outcome<AuthReply>> done) {
  json body = {{"type", type}};
  if (isTokenHash) {
    body["token_hash"] = token;
  } else {
    body["token"] = token;
    if (email) body["email"] = *email;
  }
  request("POST", "/verify", std::move(body), std::nullopt,
          [self = shared_from_this(), type, isTokenHash, done = std::move(done)](Outcome<json> reply) {
            if (!reply) return done(std::unexpected(reply.error()));
            AuthReply result = sessionOrUser(*reply, self->sessionFrom(*reply));
            if (result.session) {
              // An e-mailed code finished the flow its link would have finished.
              if (!isTokenHash && (type == "signup" || type == "recovery")) {
                self->options_.pkceStorage->removeItem(verifierKey);
              }
              // A recovery code emits passwordRecovery so listeners can prompt for a new password;
              // every other type emits signedIn.
              self->saveSession(*result.session,
                                type == "recovery" ? AuthChangeEvent::passwordRecovery : AuthChangeEvent::signedIn);
            }
            done(std::move(result));
          });
}

// The reply body is ignored; only success or the error is reported.
void AuthClient::resend(const std::string& type, const std::string& email,
                        const std::optional<std::string>& redirectTo, Callback<Outcome<void>> done) {
  const std::string query = redirectTo ? redirectQuery(*redirectTo) : "";
  request("POST", "/resend" + (query.empty() ? "" : "?" + query), json{{"type", type}, {"email", email}},
          std::nullopt, [done = std::move(done)](Outcome<json> reply) {
            if (!reply) return done(std::unexpected(reply.error()));
            done({});
          });
}

// The recovery mark set here makes the later code exchange emit passwordRecovery and return
// "PASSWORD_RECOVERY".
void AuthClient::resetPasswordForEmail(const std::string& email, const std::string& redirectTo,
                                       Callback<Outcome<void>> done) {
  startPkce(true, [self = shared_from_this(), email, redirectTo,
                   done = std::move(done)](Outcome<std::string> challenge) mutable {
    if (!challenge) return done(std::unexpected(challenge.error()));
    const std::string query = self->redirectQuery(redirectTo);
    self->request("POST", "/recover" + (query.empty() ? "" : "?" + query),
                  json{{"email", email}, {"code_challenge", *challenge}, {"code_challenge_method", "s256"}},
                  std::nullopt, [done = std::move(done)](Outcome<json> reply) {
                    if (!reply) return done(std::unexpected(reply.error()));
                    done({});
                  });
  });
}

// Only the fields given are sent, so empty changes send "{}". The request uses the access token
// from withSession, which may have just been renewed.
void AuthClient::updateUser(UserChanges changes, Callback<Outcome<AuthUser>> done) {
  withSession([self = shared_from_this(), changes = std::move(changes),
               done = std::move(done)](Outcome<AuthSession> session) mutable {
    if (!session) return done(std::unexpected(session.error()));
    json body = json::object();
    if (changes.email) body["email"] = *changes.email;
    if (changes.password) body["password"] = *changes.password;
    self->request("PUT", "/user", std::move(body), session->accessToken,
                  [self, done = std::move(done)](Outcome<json> reply) {
                    if (!reply) return done(std::unexpected(reply.error()));
                    auto user = parseAuthUser(*reply);
                    if (!user) return done(errorOf(AuthApiError("The auth service sent no user.")));
                    // If the session ended while the request ran, the user is returned without
                    // recreating a session.
                    if (self->session_) {
                      AuthSession updated = *self->session_;
                      updated.user = *user;
                      self->saveSession(std::move(updated), AuthChangeEvent::userUpdated);
                    }
                    done(std::move(*user));
                  });
  });
}

// No request is made; the address is built locally after the verifier is stored. redirectQuery
// already URL-encodes the redirect.
void AuthClient::oauthUrl(const std::string& provider, const std::string& redirectTo,
                          Callback<Outcome<std::string>> done) {
  startPkce(false, [self = shared_from_this(), provider, redirectTo,
                    done = std::move(done)](Outcome<std::string> challenge) {
    if (!challenge) return done(std::unexpected(challenge.error()));
    std::string url = self->options_.backendUrl + "/auth/v1/authorize?provider=" + urlEncode(provider);
    if (!redirectTo.empty()) url += "&" + self->redirectQuery(redirectTo);
    url += "&code_challenge=" + urlEncode(*challenge) + "&code_challenge_method=s256";
    done(std::move(url));
  });
}

// The access token is taken when withSession answers and captured for the later request. The reply
// is read as JSON with a "url" member instead of being followed as a redirect.
void AuthClient::linkIdentityUrl(const std::string& provider, const std::string& redirectTo,
                                 Callback<Outcome<std::string>> done) {
  withSession([self = shared_from_this(), provider, redirectTo,
               done = std::move(done)](Outcome<AuthSession> session) mutable {
    if (!session) return done(std::unexpected(session.error()));
    self->startPkce(false, [self, provider, redirectTo, token = session->accessToken,
                            done = std::move(done)](Outcome<std::string> challenge) mutable {
      if (!challenge) return done(std::unexpected(challenge.error()));
      std::string path = "/user/identities/authorize?provider=" + urlEncode(provider);
      if (!redirectTo.empty()) path += "&" + self->redirectQuery(redirectTo);
      path += "&code_challenge=" + urlEncode(*challenge) + "&code_challenge_method=s256&skip_http_redirect=true";
      self->request("GET", path, std::nullopt, token, [done = std::move(done)](Outcome<json> reply) {
        if (!reply) return done(std::unexpected(reply.error()));
        auto url = textMember(*reply, "url");
        if (!url) return done(errorOf(AuthApiError("The auth service sent no authorisation address.")));
        done(std::move(*url));
      });
    });
  });
}

// A missing or empty stored flow fails with status 400 before any request.
void AuthClient::exchangeCodeForSession(const std::string& code, Callback<Outcome<CodeExchangeReply>> done) {
  options_.pkceStorage->getItem(verifierKey, [self = shared_from_this(), code, done = std::move(done)](
                                                 std::optional<std::string> stored) mutable {
    const auto flow = stored ? PendingAuthFlow::decode(*stored) : std::nullopt;
    if (!flow) {
      return done(errorOf(AuthApiError("PKCE code verifier not found in storage.", "bad_code_verifier", 400)));
    }
    std::optional<std::string> redirectType;
    if (flow->passwordRecovery) redirectType = "PASSWORD_RECOVERY";
    self->request("POST", "/token?grant_type=pkce", json{{"auth_code", code}, {"code_verifier", flow->verifier}},
                  std::nullopt, [self, redirectType, done = std::move(done)](Outcome<json> reply) {
                    if (!reply) return done(std::unexpected(reply.error()));
                    // A verifier serves one exchange only.
                    self->options_.pkceStorage->removeItem(verifierKey);
                    auto session = self->sessionFrom(*reply);
                    if (!session) return done(errorOf(AuthApiError("The auth service sent no session.")));
                    self->saveSession(*session, redirectType == "PASSWORD_RECOVERY"
                                                    ? AuthChangeEvent::passwordRecovery
                                                    : AuthChangeEvent::signedIn);
                    done(CodeExchangeReply{std::move(*session), redirectType});
                  });
  });
}

// The token must parse as a JWT locally before any request. The expiry comes only from its claims,
// and the refresh token is taken as given without being checked.
void AuthClient::setSession(const std::string& accessToken, const std::string& refreshToken,
                            Callback<Outcome<AuthSession>> done) {
  JwtClaims claims;
  try {
    claims = readJwtClaims(accessToken);
  } catch (...) {
    done(errorOf(AuthApiError("Invalid token: not a JSON web token.", "bad_jwt", 400)));
    return;
  }
  // The service checks the token by answering with its user.
  request("GET", "/user", std::nullopt, accessToken,
          [self = shared_from_this(), accessToken, refreshToken, claims, done = std::move(done)](Outcome<json> reply) {
            if (!reply) return done(std::unexpected(reply.error()));
            auto user = parseAuthUser(*reply);
            if (!user) return done(errorOf(AuthApiError("The auth service sent no user.")));
            AuthSession session{accessToken, refreshToken, claims.expiresAt, std::move(*user)};
            self->saveSession(session, AuthChangeEvent::signedIn);
            done(std::move(session));
          });
}

// Without a session the local state is still cleared and signedOut is emitted, but the pending
// verifier is left.
void AuthClient::signOut(Callback<Outcome<void>> done) {
  if (!session_) {
    removeSession(false);
    done({});
    return;
  }
  request("POST", "/logout?scope=global", std::nullopt, session_->accessToken,
          [self = shared_from_this(), done = std::move(done)](Outcome<json> reply) {
            if (!reply) {
              // status stays 0 for an error that is not an AuthApiError, such as an unreachable
              // service.
              int status = 0;
              try {
                std::rethrow_exception(reply.error());
              } catch (const AuthApiError& error) {
                status = error.status();
              } catch (...) {
              }
              // The stored session and any flow's verifier leave this device
              // even when the service could not be told: else the next start
              // would sign back in. A session the service no longer knows is
              // signed out all the same.
              self->removeSession(false);
              if (self->options_.pkceStorage) self->options_.pkceStorage->removeItem(verifierKey);
              // 401, 403 and 404 mean the service no longer has the session, so they count as
              // success. Other failures are reported even though local state is already cleared.
              if (status != 401 && status != 403 && status != 404) return done(std::unexpected(reply.error()));
              return done({});
            }
            self->removeSession(false);
            if (self->options_.pkceStorage) self->options_.pkceStorage->removeItem(verifierKey);
            done({});
          });
}

}  // namespace velmo
