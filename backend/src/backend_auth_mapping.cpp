/*
 * Translates the auth client's users, sessions and state changes into the backend's own session
 * and event types. The event mapping builds its session through the session mapping, which in turn
 * takes its sign-in methods from the user's provider lists.
 */
#include "backend_auth_mapping.h"

#include <algorithm>

namespace velmo {

std::vector<BackendSignInMethod> backendSignInMethodsFor(const AuthUser& user) {
  std::vector<BackendSignInMethod> methods;
  auto add = [&](const std::string& provider) {
    std::optional<BackendSignInMethod> method;
    if (provider == "email") method = BackendSignInMethod::email;
    if (provider == "google") method = BackendSignInMethod::google;
    // Any provider other than these two is skipped, and a method already collected is not added
    // twice, so a user listed under "email" in both lists gets one entry.
    if (method && std::ranges::find(methods, *method) == methods.end()) methods.push_back(*method);
  };
  std::ranges::for_each(user.appMetadataProviders(), add);
  std::ranges::for_each(user.identityProviders(), add);
  return methods;
}

std::optional<BackendAuthSession> backendAuthSessionFor(const std::optional<AuthSession>& session) {
  if (!session) return std::nullopt;
  return BackendAuthSession{session->user.id, session->user.email, backendSignInMethodsFor(session->user),
                            session->user.isAnonymous};
}

BackendAuthEvent authEventFor(const AuthStateChange& change) {
  // A sign-out ends the session only when it was caused by expiry; any other sign-out falls
  // through to a changed event with no session.
  if (change.event == AuthChangeEvent::signedOut && change.sessionExpired) return BackendAuthSessionEnded{};
  if (change.event == AuthChangeEvent::passwordRecovery && change.session) {
    // The dereference holds because the session was checked just above, so the mapped value is
    // present.
    return BackendAuthRecoveryStarted{*backendAuthSessionFor(change.session)};
  }
  return BackendAuthSessionChanged{backendAuthSessionFor(change.session)};
}

}  // namespace velmo
