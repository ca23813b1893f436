/*
 * Adapts the backend session to the sync engine's session interface and supplies sync credentials
 * to the sync client. PowerSyncConnector builds a change-upload pipeline over the queued-change
 * source. When asked for credentials, it returns the current session's credentials as they are,
 * unless the session has expired or the credentials were invalidated, in which case it refreshes
 * the session first. A missing session yields empty credentials rather than an error.
 */
#include "velmo/sync_engine/sync_connection.h"

#include "velmo/backend/backend_session.h"

namespace velmo {
namespace {

std::optional<SyncSession> sessionOf(const std::optional<BackendAccessToken>& token) {
  if (!token) return std::nullopt;
  return SyncSession{token->accessToken, token->userId};
}

}  // namespace

std::optional<SyncSession> SyncSessionSourceAdapter::currentSession() const {
  return sessionOf(session_.currentToken());
}

bool SyncSessionSourceAdapter::sessionExpired() const { return session_.tokenExpired(); }

void SyncSessionSourceAdapter::refreshSession(Callback<Outcome<std::optional<SyncSession>>> done) {
  session_.refresh([done = std::move(done)](Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure> result) {
    // A refresh failure becomes an error outcome, and a refresh that returns no token becomes an
    // empty session.
    if (!result) return done(errorOf(result.error()));
    done(sessionOf(*result));
  });
}

PowerSyncConnector::PowerSyncConnector(const SyncConnection& connection,
                                       std::function<void(UploadOutcome)> onUploadOutcome,
                                       std::shared_ptr<PowerSyncClientChangeSource> source, Scheduler& storage,
                                       Scheduler& application)
    : sessionSource_(connection.sessionSource),
      endpoint_(connection.endpoint),
      pipeline_(ChangeUploadPipeline::create(std::move(source), storage, application, connection.transport,
                ChangeUploadPipeline::Hooks{
                    std::move(onUploadOutcome),
                    // Renewed once per refused attempt; the attempt fails all the same.
                    [sessionSource = connection.sessionSource] { sessionSource->refreshSession([](auto) {}); },
                    connection.reportError})) {}

void PowerSyncConnector::fetchCredentials(Callback<Outcome<std::optional<SyncCredentials>>> done) {
  const auto session = sessionSource_->currentSession();
  // When signed out, the answer is an empty optional rather than an error; the sync client turns
  // this into a SyncCredentialsError.
  if (!session) return done(std::optional<SyncCredentials>());
  if (!sessionSource_->sessionExpired() && !credentialsInvalidated_) return done(credentialsOf(*session));
  // Capturing shared_from_this keeps the connector alive until the refresh answers.
  sessionSource_->refreshSession(
      [self = shared_from_this(), done = std::move(done)](Outcome<std::optional<SyncSession>> renewed) {
        // A failed renewal keeps the credentials invalidated for the next ask.
        if (!renewed) return done(std::unexpected(renewed.error()));
        // The flag is cleared on any successful refresh, including one that returns no session.
        self->credentialsInvalidated_ = false;
        // A refresh that leaves no session also gives empty credentials.
        if (!*renewed) return done(std::optional<SyncCredentials>());
        done(self->credentialsOf(**renewed));
      });
}

}  // namespace velmo
