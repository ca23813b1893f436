#pragma once

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmo/backend/backend_auth.h"
#include "velmo/base/observable.h"

namespace velmo {

// Where every e-mail link and browser return of a sign-in comes back.
inline constexpr const char* kAuthCallbackAddress = "velmo://auth/callback";

// The callback forms are the backend's own: a code, session tokens or a token hash.
using AuthCallback = BackendAuthCallback;

struct AuthCallbackError {
  std::string code;
};

class AuthCallbackParseException : public std::runtime_error {
 public:
  // Never says why, and never quotes the link.
  AuthCallbackParseException() : std::runtime_error("The link is not a usable sign-in callback.") {}
};

// Reads links sent to the callback address (scheme, host and path must match;
// query and fragment parameters, the fragment's winning).
class AuthCallbackParser {
 public:
  explicit AuthCallbackParser(std::string callbackAddress = kAuthCallbackAddress);
  AuthCallback parse(const std::string& link) const;
  std::optional<AuthCallbackError> errorOf(const std::string& link) const;

 private:
  std::string scheme_;
  std::string host_;
  std::string path_;
};

// Whether an authorization-code callback without a type: how Google returns.
bool isGoogleReturn(const AuthCallback& callback);

// Links handed to the app from outside, each distinct link once. Reminder and
// connector-consent links are left to their features. Links that arrive
// before the first listener wait for it. The set of links already taken
// holds SHA-256 digests, not the links.
class AuthCallbackSource {
 public:
  AuthCallbackSource() = default;
  AuthCallbackSource(const AuthCallbackSource&) = delete;
  AuthCallbackSource& operator=(const AuthCallbackSource&) = delete;

  void publish(const std::string& link);
  Subscription listen(std::function<void(const std::string&)> onLink);
  void dispose();

 private:
  std::set<std::string> taken_;
  std::vector<std::string> queue_;
  Subject<std::string> links_;
  bool listenerReady_ = false;
  bool disposed_ = false;
};

bool isReminderLink(const std::string& link);
bool isConsentLink(const std::string& link);

}  // namespace velmo
