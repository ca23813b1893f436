#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/instant.h"
#include "velmo/base/observable.h"
#include "velmo/base/result.h"

namespace velmo {

class BackendClient;

// The session's access token as the sync connection and the transfers need it.
struct BackendAccessToken {
  std::string accessToken;
  std::string userId;
  std::optional<Instant> expiresAt;  // from the backend's whole seconds

  bool operator==(const BackendAccessToken&) const = default;
};

enum class BackendSessionRefreshFailureReason { offline, unknown };

class BackendSessionRefreshFailure : public ReasonedFailure<BackendSessionRefreshFailureReason> {
 public:
  BackendSessionRefreshFailure(BackendSessionRefreshFailureReason reason, std::exception_ptr cause);
};

// What the sync engine and the transfers need of the session: its token, a
// refresh, and a signal when a session became valid. An interface so their
// tests can stand in their own.
class BackendSession {
 public:
  virtual ~BackendSession() = default;
  // The current session's token, without a refresh; none when signed out.
  virtual std::optional<BackendAccessToken> currentToken() const = 0;
  // True when a session is held and counts as expired.
  virtual bool tokenExpired() const = 0;
  // A new token; none when the session cannot be renewed (sign in again);
  // a failure when renewing could not be tried (offline) or failed otherwise.
  virtual void refresh(Callback<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>> done) = 0;
  // A bare signal after each sign-in and token refresh.
  virtual Observable<bool> becameValid() const = 0;
};

class SupabaseBackendSession final : public BackendSession {
 public:
  explicit SupabaseBackendSession(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  std::optional<BackendAccessToken> currentToken() const override;
  bool tokenExpired() const override;
  void refresh(Callback<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>> done) override;
  Observable<bool> becameValid() const override;

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace velmo
