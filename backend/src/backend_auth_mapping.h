#pragma once

#include <optional>

#include "auth_client.h"
#include "velmo/backend/backend_auth.h"

namespace velmo {

// The sign-in methods of a user: the providers of its application metadata,
// then those of its identities; "email" and "google" only, each once.
std::vector<BackendSignInMethod> backendSignInMethodsFor(const AuthUser& user);
std::optional<BackendAuthSession> backendAuthSessionFor(const std::optional<AuthSession>& session);
BackendAuthEvent authEventFor(const AuthStateChange& change);

}  // namespace velmo
