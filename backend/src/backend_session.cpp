/*
 * Adapts the auth client to the backend session interface: reading the current token, checking its
 * expiry, refreshing it and signalling when it becomes valid again. Refresh results are sorted
 * into a new token, an ended session (null) or a typed failure.
 */
#include "velmo/backend/backend_session.h"

#include "auth_client.h"
#include "backend_client.h"
#include "velmo/backend/backend_errors.h"

namespace velmo {
namespace {

std::optional<BackendAccessToken> toAccessToken(const std::optional<AuthSession>& session) {
  if (!session) return std::nullopt;
  BackendAccessToken token{session->accessToken, session->user.id, std::nullopt};
  // The expiry is read as whole seconds since the epoch.
  if (session->expiresAt) token.expiresAt = Instant{std::chrono::seconds(*session->expiresAt)};
  return token;
}

std::string reasonText(BackendSessionRefreshFailureReason reason) {
  return enumText("BackendSessionRefreshFailureReason", std::array{"offline", "unknown"}, reason);
}

}  // namespace

BackendSessionRefreshFailure::BackendSessionRefreshFailure(BackendSessionRefreshFailureReason reason,
                                                           std::exception_ptr cause)
    : ReasonedFailure(reason, cause,
                      "BackendSessionRefreshFailure(reason: " + reasonText(reason) + ", cause: " + describeError(cause) +
                          ")") {}

std::optional<BackendAccessToken> SupabaseBackendSession::currentToken() const {
  return toAccessToken(client_->auth().currentSession());
}

bool SupabaseBackendSession::tokenExpired() const { return client_->auth().sessionExpired(); }

void SupabaseBackendSession::refresh(
    Callback<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>> done) {
  client_->auth().refreshSession([done = std::move(done)](Outcome<std::optional<AuthSession>> session) {
    // A successful refresh that returns no session is passed on as null, meaning the user is
    // signed out.
    if (session) return done(toAccessToken(*session));
    const auto& error = session.error();
    // Network errors are tested first, so that a connectivity problem during a refresh never
    // counts as a lost session.
    if (isNetworkError(error)) {
      return done(std::unexpected(BackendSessionRefreshFailure(BackendSessionRefreshFailureReason::offline, error)));
    }
    try {
      std::rethrow_exception(error);
    } catch (const AuthError&) {
      // A refresh token that is invalid, revoked or missing: the session is over.
      return done(std::optional<BackendAccessToken>());
    } catch (...) {
    }
    // Any other error is reported as an unknown failure and keeps its cause.
    done(std::unexpected(BackendSessionRefreshFailure(BackendSessionRefreshFailureReason::unknown, error)));
  });
}

Observable<bool> SupabaseBackendSession::becameValid() const {
  return Observable<bool>([changes = client_->auth().stateChanges()](Observer<bool> out) {
    return changes.subscribe([out](const AuthStateChange& change) {
      // Only a sign-in or a token refresh that carries a session emits a value, and the value is
      // always true; sign-outs emit nothing.
      const bool valid = change.event == AuthChangeEvent::signedIn || change.event == AuthChangeEvent::tokenRefreshed;
      if (valid && change.session) out.value(true);
    });
  });
}

}  // namespace velmo
