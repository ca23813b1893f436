#pragma once

#include <optional>
#include <string>

#include "velmo/auth/auth_state.h"
#include "velmo/backend/backend_auth.h"

namespace velmo {

// The one sentence shown for a refusal, by its reason and what the user was doing.
std::string authFailureMessage(BackendAuthFailureReason reason, BackendAuthAction action);
// The input field a refusal belongs to; none when the banner shows it.
std::optional<AuthFailureField> authFailureFieldFor(BackendAuthFailureReason reason);
// The error a field shows from the state's notice, if it is that field's.
std::optional<std::string> authFieldError(const AuthState& state, AuthFailureField field);

std::optional<std::string> validateAuthEmail(const std::string& value);
std::optional<std::string> validateAuthPassword(const std::string& value);
// The code without any white space.
std::string normalizeConfirmationCode(const std::string& code);
// Six digits 0 to 9 once white space is gone.
bool isCompleteConfirmationCode(const std::string& code);

struct AuthMailProvider {
  std::string label;  // "Open Gmail"
  std::string inbox;  // the web inbox's address
};
std::optional<AuthMailProvider> authMailProviderFor(const std::string& email);

// What the user is told before a sign-in removes data from this device.
std::string accountSwitchWarning(const std::optional<std::string>& email, bool deletesUnclaimed);

}  // namespace velmo
