/*
 * Implements backend authentication on top of AuthClient and turns its errors into
 * BackendAuthFailureReason values. Most operations make one AuthClient call and wrap their
 * callback with run, which classifies failures under a fixed action through classifyAuthError.
 * Claiming an anonymous account chains updateUser, an optional code check, then setClaimPassword,
 * which also refreshes the session. Sign-in links go first through acceptCallback, which checks
 * the pending flow in the verifier store; exchangeCallback then finishes them by code exchange,
 * session tokens or token hash. Google confirmation uses a separate in-memory AuthClient, and
 * account deletion calls a backend function.
 */
#include "velmo/backend/backend_auth.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <thread>

#include "auth_client.h"
#include "backend_client.h"
#include "text_helpers.h"
#include "backend_auth_mapping.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/backend/secret_store.h"
#include "velmo/backend/backend_target.h"

// Passed to posix_spawnp so the opener inherits this process's environment.
extern char** environ;

namespace velmo {

using Reason = BackendAuthFailureReason;
using Action = BackendAuthAction;

namespace {

// Plain case-sensitive substring test. Callers pass messages already lowercased by
// classifyAuthError.
template <std::size_t N>
bool containsAny(const std::string& message, const std::array<const char*, N>& phrases) {
  return std::ranges::any_of(phrases, [&](const char* phrase) { return message.contains(phrase); });
}

// Linear scan with exact matching, and several codes share a reason; for example "email_exists"
// and "user_already_exists" both give existingAccount. The `*name` test skips empty names, so the
// final entry never matches and an unknown or empty code yields nullopt.
std::optional<Reason> reasonForCode(const std::string& code) {
  static const std::array<std::pair<const char*, Reason>, 20> table = {{
      {"invalid_credentials", Reason::invalidCredentials},
      {"email_not_confirmed", Reason::emailNotConfirmed},
      {"user_already_exists", Reason::existingAccount},
      {"email_exists", Reason::existingAccount},
      {"email_address_invalid", Reason::invalidEmail},
      {"validation_failed", Reason::invalidEmail},
      {"weak_password", Reason::weakPassword},
      {"same_password", Reason::samePassword},
      {"signup_disabled", Reason::signupsClosed},
      {"email_provider_disabled", Reason::signupsClosed},
      {"email_address_not_authorized", Reason::signupsClosed},
      {"over_email_send_rate_limit", Reason::emailRateLimited},
      {"over_request_rate_limit", Reason::rateLimited},
      {"otp_expired", Reason::invalidLink},
      {"flow_state_expired", Reason::invalidLink},
      {"flow_state_not_found", Reason::invalidLink},
      {"bad_code_verifier", Reason::invalidLink},
      {"bad_jwt", Reason::invalidLink},
      {"request_timeout", Reason::offline},
      {"", Reason::unknown},
  }};
  for (const auto& [name, reason] : table) {
    if (*name && code == name) return reason;
  }
  return std::nullopt;
}

// Order matters. Network phrases win over everything, and "email rate limit" is tested before the
// generic "rate limit". So "email rate limit exceeded" gives emailRateLimited, not rateLimited.
std::optional<Reason> reasonForMessage(const std::string& message) {
  if (containsAny(message, std::array{"network", "failed to fetch", "connection"})) return Reason::offline;
  if (message.contains("email rate limit")) return Reason::emailRateLimited;
  if (containsAny(message, std::array{"rate limit", "too many requests"})) return Reason::rateLimited;
  if (message.contains("invalid login credentials")) return Reason::invalidCredentials;
  if (message.contains("email not confirmed")) return Reason::emailNotConfirmed;
  if (message.contains("already registered")) return Reason::existingAccount;
  if (message.contains("signups not allowed")) return Reason::signupsClosed;
  if (containsAny(message, std::array{"password should be at least", "password is too weak", "weak password"})) {
    return Reason::weakPassword;
  }
  if (message.contains("should be different from the old")) return Reason::samePassword;
  return std::nullopt;
}

// Turns the outcome of an operation into its result, classifying any error
// under the operation's action.
template <class T>
Callback<Outcome<T>> run(Action action, Callback<AuthResult<T>> done) {
  // Successes pass through unchanged, with void becoming an empty result. Only failures are
  // rewritten, into a BackendAuthFailure carrying both the reason and the action.
  return [action, done = std::move(done)](Outcome<T> outcome) {
    if (outcome) {
      if constexpr (std::is_void_v<T>) {
        done({});
      } else {
        done(std::move(*outcome));
      }
      return;
    }
    done(std::unexpected(BackendAuthFailure(classifyAuthError(outcome.error(), action), action)));
  };
}

// The error is kept as it is so that run can classify it.
Outcome<std::optional<BackendAuthSession>> sessionOf(Outcome<AuthReply> reply) {
  if (!reply) return std::unexpected(reply.error());
  return backendAuthSessionFor(reply->session);
}

// The address itself is dropped; only whether it was obtained matters.
Outcome<void> nothingOf(const Outcome<std::string>& url) {
  if (!url) return std::unexpected(url.error());
  return {};
}

// How long a flow started here waits for the link of a token form. Sign-in
// links of the auth service expire within a day.
constexpr std::chrono::hours linkWaitLimit{24};

// Depends on the order of the variant's alternatives: index 0 is code, 1 is tokens, anything else
// is token_hash. Used only to tag the ignored-link report.
const char* formName(const BackendAuthCallback& callback) {
  switch (callback.index()) {
    case 0:
      return "code";
    case 1:
      return "tokens";
    default:
      return "token_hash";
  }
}

std::optional<BackendAuthCallbackType> typeOf(const BackendAuthCallback& callback) {
  // Every alternative must have a type field for this visit to compile; emailOf relies on an email
  // field the same way.
  return std::visit([](const auto& form) -> std::optional<BackendAuthCallbackType> { return form.type; }, callback);
}

const std::optional<std::string>& emailOf(const BackendAuthCallback& callback) {
  return std::visit([](const auto& form) -> const std::optional<std::string>& { return form.email; }, callback);
}

}  // namespace

// Indexed by the enum's value, so the array must follow the enum's order. at() throws out_of_range
// for a value past the 12 names.
std::string nameOf(BackendAuthAction action) {
  static const std::array<const char*, 12> names = {"signIn",       "signUp",       "verifyCode",
                                                    "resendVerification", "passwordReset", "resetPassword",
                                                    "googleSignIn", "signInAnonymously", "claimAccount",
                                                    "callback",     "signOut",      "deleteAccount"};
  return names.at(static_cast<std::size_t>(action));
}

// Same scheme as the action names, with 17 entries.
std::string nameOf(BackendAuthFailureReason reason) {
  static const std::array<const char*, 17> names = {
      "offline",        "rateLimited",          "emailRateLimited", "resendRateLimited", "invalidCredentials",
      "emailNotConfirmed", "existingAccount",   "addressAlreadyHasAccount", "invalidEmail", "weakPassword",
      "compromisedPassword", "samePassword",    "signupsClosed",    "invalidCode",       "expiredCode",
      "invalidLink",    "unknown"};
  return names.at(static_cast<std::size_t>(reason));
}

// For example, reason invalidCredentials with action signIn gives "BackendAuthFailure(reason:
// invalidCredentials, action: signIn)".
BackendAuthFailure::BackendAuthFailure(BackendAuthFailureReason reason, BackendAuthAction action)
    : std::runtime_error("BackendAuthFailure(reason: " + nameOf(reason) + ", action: " + nameOf(action) + ")"),
      reason_(reason),
      action_(action) {}

bool BackendAuthSession::operator==(const BackendAuthSession& other) const {
  // Sorted copies make the order of sign-in methods irrelevant, so {email, google} equals {google,
  // email}. Duplicates still count.
  auto sorted = [](std::vector<BackendSignInMethod> methods) {
    std::ranges::sort(methods);
    return methods;
  };
  return userId == other.userId && email == other.email && isAnonymous == other.isAnonymous &&
         sorted(signInMethods) == sorted(other.signInMethods);
}

// Only the user id is printed.
std::string BackendAuthSession::toString() const { return "BackendAuthSession(userId: " + userId + ")"; }

// Priority runs as follows: network errors, then weak-password errors, then action-specific rules,
// then the code table, then message phrases, then the callback-only fallback. The action rules
// override the table. For example, verifyCode with code "otp_expired" gives expiredCode rather
// than invalidLink. An exception that is not a std::exception leaves both code and message empty,
// which ends in unknown.
BackendAuthFailureReason classifyAuthError(const std::exception_ptr& error, BackendAuthAction action) {
  if (isNetworkError(error)) return Reason::offline;
  std::optional<std::string> code;
  std::string message;
  try {
    // Rethrown only so the catch clauses can sort the error by type. They are tried top to bottom,
    // so the weak-password handler decides before the generic AuthError one.
    std::rethrow_exception(error);
  } catch (const AuthWeakPasswordError& weak) {
    // A "pwned" entry among the reasons marks a compromised password; any other weak-password
    // error is weakPassword.
    return std::ranges::find(weak.reasons(), "pwned") != weak.reasons().end() ? Reason::compromisedPassword
                                                                              : Reason::weakPassword;
  } catch (const AuthError& auth) {
    code = auth.code();
    message = auth.what();
  } catch (const std::exception& other) {
    message = other.what();
  } catch (...) {
  }
  // Phrases below are all lowercase, so the message is lowercased. Codes are compared exactly as
  // given.
  message = asciiLowerCase(message);
  const std::string codeText = code.value_or("");

  if (action == Action::verifyCode) {
    if (codeText == "otp_expired" || message.contains("token has expired or is invalid")) return Reason::expiredCode;
    if (containsAny(message, std::array{"token is invalid", "invalid token", "invalid otp"})) return Reason::invalidCode;
  }
  if (action == Action::claimAccount) {
    // identity_already_exists is recognised only for claims; under other actions it falls through
    // to the table and then to the message phrases.
    if (codeText == "email_exists" || codeText == "user_already_exists" || codeText == "identity_already_exists" ||
        containsAny(message, std::array{"already been registered", "already registered"})) {
      return Reason::addressAlreadyHasAccount;
    }
  }
  if (action == Action::resendVerification) {
    // During a resend, both rate-limit codes become resendRateLimited instead of the table's
    // emailRateLimited or rateLimited.
    if (codeText == "over_email_send_rate_limit" || codeText == "over_request_rate_limit" ||
        containsAny(message, std::array{"rate limit", "too many requests"})) {
      return Reason::resendRateLimited;
    }
  }
  if (auto reason = reasonForCode(codeText)) return *reason;
  if (auto reason = reasonForMessage(message)) return *reason;
  // Only callbacks get the loose fallback. A message such as "link is invalid" gives invalidLink
  // for a callback, but unknown for any other action.
  if (action != Action::callback) return Reason::unknown;
  return containsAny(message, std::array{"expired", "invalid", "token", "link"}) ? Reason::invalidLink : Reason::unknown;
}

// A 403 status on a FunctionError that is not of the fetch kind means the deletion was not
// confirmed. Network errors give offline, and everything else gives unknown.
BackendAccountDeletionResult classifyAccountDeletionError(const std::exception_ptr& error) {
  if (isNetworkError(error)) return BackendAccountDeletionFailed{Reason::offline};
  try {
    std::rethrow_exception(error);
  } catch (const FunctionError& function) {
    if (function.kind() != FunctionError::Kind::fetch && function.status() == 403) {
      return BackendAccountDeletionNotConfirmed{};
    }
  } catch (...) {
  }
  return BackendAccountDeletionFailed{Reason::unknown};
}

UrlOpener desktopUrlOpener() {
  // Returns false when the address is refused or the spawn fails. true means only that the opener
  // was started, not that a browser opened.
  return [](const std::string& url) {
    // The desktop hands an address to whatever claims its scheme: only web
    // addresses go there (plain http only to this machine).
    if (!isAllowedRemoteUrl(url, true)) return false;
    // Given as an argument, never through a shell.
    std::string program = "xdg-open";
    // The spawn API takes non-const char pointers, hence the const_cast.
    std::array<char*, 3> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener may run as long as the browser it starts: the caller (the UI
    // thread) never waits for it; a thread of its own reaps it.
    std::thread([child] {
      int status = 0;
      // Reaping the child keeps it from lingering as a zombie after it exits.
      waitpid(child, &status, 0);
    }).detach();
    return true;
  };
}

SupabaseBackendAuth::SupabaseBackendAuth(Dependencies dependencies) : deps_(std::move(dependencies)) {}

UrlOpener SupabaseBackendAuth::checkedOpener() const {
  // The address comes from the server: https, or loopback http of a local backend.
  return [open = deps_.openUrl, allowLoopbackHttp = isLocalHttpBackend(deps_.target)](const std::string& url) {
    return open && isAllowedRemoteUrl(url, allowLoopbackHttp) && open(url);
  };
}

void SupabaseBackendAuth::restoreSession(Callback<AuthResult<std::optional<BackendAuthSession>>> done) {
  // Failures are classified as signIn.
  deps_.client->auth().getSession([done = run(Action::signIn, std::move(done))](
                                      Outcome<std::optional<AuthSession>> session) {
    if (!session) return done(std::unexpected(session.error()));
    done(backendAuthSessionFor(*session));
  });
}

void SupabaseBackendAuth::signIn(const std::string& email, const std::string& password,
                                 Callback<AuthResult<std::optional<BackendAuthSession>>> done) {
  deps_.client->auth().signInWithPassword(email, password, [done = run(Action::signIn, std::move(done))](
                                                               Outcome<AuthReply> reply) { done(sessionOf(reply)); });
}

void SupabaseBackendAuth::signUp(const std::string& email, const std::string& password,
                                 const std::string& emailRedirectTo, Callback<AuthResult<BackendSignUpResult>> done) {
  // The result's email starts as the requested address and is replaced by the server's user email
  // when the reply carries one.
  deps_.client->auth().signUp(email, password, emailRedirectTo,
                              [email, done = run(Action::signUp, std::move(done))](Outcome<AuthReply> reply) {
                                if (!reply) return done(std::unexpected(reply.error()));
                                BackendSignUpResult result{backendAuthSessionFor(reply->session), email};
                                if (reply->user && reply->user->email) result.email = *reply->user->email;
                                done(std::move(result));
                              });
}

void SupabaseBackendAuth::verifySignupCode(const std::string& code, const std::string& email,
                                           Callback<AuthResult<std::optional<BackendAuthSession>>> done) {
  deps_.client->auth().verifyOtp("signup", email, code, false,
                                 [done = run(Action::verifyCode, std::move(done))](Outcome<AuthReply> reply) {
                                   done(sessionOf(reply));
                                 });
}

void SupabaseBackendAuth::verifyRecoveryCode(const std::string& code, const std::string& email,
                                             Callback<AuthResult<std::optional<BackendAuthSession>>> done) {
  deps_.client->auth().verifyOtp("recovery", email, code, false,
                                 [done = run(Action::verifyCode, std::move(done))](Outcome<AuthReply> reply) {
                                   done(sessionOf(reply));
                                 });
}

void SupabaseBackendAuth::resendSignup(const std::string& email, const std::string& emailRedirectTo,
                                       Callback<AuthResult<void>> done) {
  // Classified under resendVerification, so rate-limit errors become resendRateLimited.
  deps_.client->auth().resend("signup", email, emailRedirectTo, run(Action::resendVerification, std::move(done)));
}

void SupabaseBackendAuth::requestPasswordReset(const std::string& email, const std::string& redirectTo,
                                               Callback<AuthResult<void>> done) {
  deps_.client->auth().resetPasswordForEmail(email, redirectTo, run(Action::passwordReset, std::move(done)));
}

void SupabaseBackendAuth::updatePassword(const std::string& password, Callback<AuthResult<void>> done) {
  // Only the password is set. The returned user is discarded, and failures are classified as
  // resetPassword.
  deps_.client->auth().updateUser({std::nullopt, password},
                                  [done = run(Action::resetPassword, std::move(done))](Outcome<AuthUser> user) {
                                    if (!user) return done(std::unexpected(user.error()));
                                    done({});
                                  });
}

void SupabaseBackendAuth::signInWithGoogle(const std::string& redirectTo, Callback<AuthResult<void>> done) {
  // Success means only that the address was obtained and opened. An opener failure becomes a
  // runtime_error whose message matches no phrase, so it is classified as unknown.
  deps_.client->auth().oauthUrl(
      "google", redirectTo, [open = checkedOpener(), done = run(Action::googleSignIn, std::move(done))](Outcome<std::string> url) {
        if (url && !open(*url)) {
          return done(errorOf(std::runtime_error("The browser did not open for Google sign-in.")));
        }
        done(nothingOf(url));
      });
}

void SupabaseBackendAuth::signInAnonymously(Callback<AuthResult<std::optional<BackendAuthSession>>> done) {
  deps_.client->auth().signInAnonymously(
      [done = run(Action::signInAnonymously, std::move(done))](Outcome<AuthReply> reply) { done(sessionOf(reply)); });
}

void SupabaseBackendAuth::linkGoogleIdentity(const std::string& redirectTo, Callback<AuthResult<void>> done) {
  // Same shape as signInWithGoogle, but failures are classified as claimAccount.
  deps_.client->auth().linkIdentityUrl(
      "google", redirectTo, [open = checkedOpener(), done = run(Action::claimAccount, std::move(done))](Outcome<std::string> url) {
        if (url && !open(*url)) {
          return done(errorOf(std::runtime_error("The browser did not open for the Google claim.")));
        }
        done(nothingOf(url));
      });
}

// Not wrapped in run: callers classify its errors under their own action. The refresh after
// updateUser makes the returned session reflect the updated user.
void SupabaseBackendAuth::setClaimPassword(const std::string& password,
                                           Callback<Outcome<std::optional<BackendAuthSession>>> done) {
  auto client = deps_.client;
  client->auth().updateUser({std::nullopt, password}, [client, done = std::move(done)](Outcome<AuthUser> user) {
    if (!user) return done(std::unexpected(user.error()));
    client->auth().refreshSession([done](Outcome<std::optional<AuthSession>> refreshed) {
      if (!refreshed) return done(std::unexpected(refreshed.error()));
      done(backendAuthSessionFor(*refreshed));
    });
  });
}

void SupabaseBackendAuth::claimWithEmail(const std::string& email, const std::string& password,
                                         Callback<AuthResult<std::optional<BackendAuthSession>>> done) {
  // Sets the email first. If the user is still anonymous, an empty session is returned and the
  // caller must go through verifyClaimCode. Otherwise the password is set straight away. Because
  // done is wrapped in run, failures from setClaimPassword are also classified as claimAccount.
  deps_.client->auth().updateUser(
      {email, std::nullopt},
      [this, password, done = run(Action::claimAccount, std::move(done))](Outcome<AuthUser> user) {
        if (!user) return done(std::unexpected(user.error()));
        // Still anonymous: the new address must first be confirmed with its code.
        if (user->isAnonymous) return done(std::optional<BackendAuthSession>());
        setClaimPassword(password, done);
      });
}

void SupabaseBackendAuth::resendClaimCode(const std::string& email, Callback<AuthResult<void>> done) {
  // No redirect is sent for an email_change resend.
  deps_.client->auth().resend("email_change", email, std::nullopt, run(Action::resendVerification, std::move(done)));
}

void SupabaseBackendAuth::verifyClaimCode(const std::string& code, const std::string& email,
                                          const std::string& password, Callback<AuthResult<BackendAuthSession>> done) {
  // Every failure along this chain, including ones from setClaimPassword, is classified as
  // verifyCode. The "not accepted" message matches no phrase, so that case ends in unknown.
  deps_.client->auth().verifyOtp(
      "email_change", email, code, false,
      [this, password, done = run(Action::verifyCode, std::move(done))](Outcome<AuthReply> reply) {
        if (!reply) return done(std::unexpected(reply.error()));
        if (!reply->session) return done(errorOf(AuthError("The claim code was not accepted.")));
        setClaimPassword(password, [done](Outcome<std::optional<BackendAuthSession>> session) {
          if (!session) return done(std::unexpected(session.error()));
          // The result type requires a session, so an empty one after the refresh is turned into
          // an error.
          if (!*session) return done(errorOf(AuthError("The claimed account has no session.")));
          done(std::move(**session));
        });
      });
}

void SupabaseBackendAuth::signOut(Callback<AuthResult<void>> done) {
  deps_.client->auth().signOut(run(Action::signOut, std::move(done)));
}

Observable<BackendAuthEvent> SupabaseBackendAuth::events() const {
  // Each subscriber gets its own subscription to the client's state changes, and each change is
  // mapped through authEventFor.
  return Observable<BackendAuthEvent>([changes = deps_.client->auth().stateChanges()](Observer<BackendAuthEvent> out) {
    // Errors of the client's stream never reach listeners.
    return changes.subscribe([out](const AuthStateChange& change) { out.value(authEventFor(change)); });
  });
}

void SupabaseBackendAuth::acceptCallback(const BackendAuthCallback& callback, Callback<Outcome<void>> done) {
  // Without a verifier store no flow can be pending, so every link is refused.
  if (!deps_.pkceStorage) {
    done(errorOf(AuthError("The sign-in link is invalid: this device keeps no sign-in flows.")));
    return;
  }
  deps_.pkceStorage->getItem(AuthClient::verifierKey, [this, callback, done = std::move(done)](
                                                          std::optional<std::string> stored) {
    // A missing or undecodable entry means no flow is pending, and the link is refused.
    const auto flow = stored ? PendingAuthFlow::decode(*stored) : std::nullopt;
    bool accepted = flow.has_value();
    // A code link is accepted whenever any flow is pending. Token links face the extra checks
    // below.
    if (flow && !std::holds_alternative<BackendAuthorizationCodeCallback>(callback)) {
      // A token link must finish a recent flow of its own kind (a code is
      // bound to its flow by the verifier the backend checks).
      const bool recoveryLink = typeOf(callback) == BackendAuthCallbackType::recovery;
      // startedAt is taken as seconds on the clock's scale. For example, a flow started 3600 s
      // before now is 1 h old and is accepted, while one started 25 h ago is refused. A missing
      // startedAt or a missing clock also refuses the link.
      const bool recent = flow->startedAt && deps_.clock &&
                          deps_.clock() - Instant{std::chrono::seconds(*flow->startedAt)} <= linkWaitLimit;
      // A recovery link is accepted only for a flow started as a password recovery, and any other
      // link only for a flow that was not.
      accepted = recent && recoveryLink == flow->passwordRecovery;
    }
    if (accepted) return done({});
    if (deps_.reporter) {
      // Only the link's form goes into the report, never its tokens or email.
      deps_.reporter->report({"Ignored a sign-in link that no flow on this device was waiting for",
                              {{"form", formName(callback)}},
                              ""});
    }
    done(errorOf(AuthError("The sign-in link is invalid: no sign-in on this device is waiting for it.")));
  });
}

// Reduces the check to a bool and discards the error; the report in acceptCallback still happens.
void SupabaseBackendAuth::acceptsCallback(const BackendAuthCallback& callback, Callback<bool> done) {
  acceptCallback(callback, [done = std::move(done)](Outcome<void> accepted) { done(accepted.has_value()); });
}

void SupabaseBackendAuth::exchangeCallback(const BackendAuthCallback& callback,
                                           Callback<Outcome<BackendCallbackResult>> done) {
  // The link must pass acceptCallback before any token is sent to the server.
  acceptCallback(callback, [this, callback, done = std::move(done)](Outcome<void> accepted) mutable {
    if (!accepted) return done(std::unexpected(accepted.error()));
    auto finish = [callback, done = std::move(done)](const Outcome<std::optional<AuthSession>>& session,
                                                     bool isRecovery) {
      if (!session) return done(std::unexpected(session.error()));
      BackendCallbackResult result{backendAuthSessionFor(*session), std::nullopt, isRecovery};
      // The session's email is preferred; the callback's own email is used only when there is no
      // session or it has no email.
      result.email = result.session && result.session->email ? result.session->email : emailOf(callback);
      done(std::move(result));
    };
    AuthClient& auth = deps_.client->auth();
    const bool typedRecovery = typeOf(callback) == BackendAuthCallbackType::recovery;
    if (const auto* code = std::get_if<BackendAuthorizationCodeCallback>(&callback)) {
      auth.exchangeCodeForSession(code->code, [finish, typedRecovery](Outcome<CodeExchangeReply> reply) {
        if (!reply) return finish(std::unexpected(reply.error()), false);
        // Recovery is set by either signal. For example, an untyped code whose reply has
        // redirectType "PASSWORD_RECOVERY" still gives isRecovery true.
        finish(std::optional(reply->session), typedRecovery || reply->redirectType == "PASSWORD_RECOVERY");
      });
      return;
    }
    // A token link finishes the pending flow: its verifier is no longer needed.
    auto pkce = deps_.pkceStorage;
    auto finishFlow = [finish, pkce, typedRecovery](const Outcome<std::optional<AuthSession>>& session) {
      // The verifier is removed only on success, so a failed token link leaves the pending flow in
      // place.
      if (session && pkce) pkce->removeItem(AuthClient::verifierKey);
      finish(session, typedRecovery);
    };
    if (const auto* tokens = std::get_if<BackendSessionTokensCallback>(&callback)) {
      auth.setSession(tokens->accessToken, tokens->refreshToken, [finishFlow](Outcome<AuthSession> session) {
        if (!session) return finishFlow(std::unexpected(session.error()));
        finishFlow(std::optional(std::move(*session)));
      });
      return;
    }
    // Only the token-hash form remains at this point. Its recovery type chooses between the
    // "recovery" and "signup" verification.
    const auto& hash = std::get<BackendTokenHashCallback>(callback);
    auth.verifyOtp(typedRecovery ? "recovery" : "signup", std::nullopt, hash.tokenHash, true,
                   [finishFlow](Outcome<AuthReply> reply) {
                     if (!reply) return finishFlow(std::unexpected(reply.error()));
                     finishFlow(reply->session);
                   });
  });
}

void SupabaseBackendAuth::completeCallback(const BackendAuthCallback& callback,
                                           Callback<AuthResult<BackendCallbackResult>> done) {
  // Failures are classified as callback, so they get the loose invalidLink fallback.
  exchangeCallback(callback, run(Action::callback, std::move(done)));
}

void SupabaseBackendAuth::completeClaimCallback(const BackendAuthCallback& callback,
                                                Callback<AuthResult<BackendCallbackResult>> done) {
  auto client = deps_.client;
  // Errors and non-anonymous sessions pass through unchanged. Refresh failures are classified as
  // claimAccount.
  exchangeCallback(callback, [client, done = run(Action::claimAccount, std::move(done))](
                                 Outcome<BackendCallbackResult> result) {
    if (!result || !result->session || !result->session->isAnonymous) return done(std::move(result));
    // The identity is linked but the session still says anonymous: renew it.
    client->auth().refreshSession([done, result = *result](Outcome<std::optional<AuthSession>> refreshed) mutable {
      if (!refreshed) return done(std::unexpected(refreshed.error()));
      result.session = backendAuthSessionFor(*refreshed);
      done(std::move(result));
    });
  });
}

void SupabaseBackendAuth::confirmWithGoogleCallback(const BackendAuthCallback& callback,
                                                    const std::string& expectedUserId,
                                                    Callback<BackendGoogleConfirmation> done) {
  // Only a code link can confirm, and only when a verifier store exists; otherwise the result is
  // invalidLink with no error attached.
  const auto* code = std::get_if<BackendAuthorizationCodeCallback>(&callback);
  if (!code || !deps_.pkceStorage) {
    done(BackendGoogleConfirmationFailed{Reason::invalidLink, nullptr});
    return;
  }
  // A client of its own, in memory only, finishes the flow the main client
  // started (same verifier store): the signed-in session is never touched.
  auto confirmation = std::make_shared<AuthClient>(AuthClientOptions{
      deps_.target.backendUrl, deps_.target.publishableKey, deps_.httpClient, deps_.scheduler, deps_.clock, nullptr,
      deps_.pkceStorage, false, deps_.requestTimeout});
  confirmation->exchangeCodeForSession(
      code->code, [confirmation, expectedUserId, done = std::move(done)](Outcome<CodeExchangeReply> reply) {
        if (!reply) {
          return done(BackendGoogleConfirmationFailed{classifyAuthError(reply.error(), Action::callback), reply.error()});
        }
        // A matching user yields that session's access token.
        if (reply->session.user.id == expectedUserId) return done(BackendGoogleConfirmed{reply->session.accessToken});
        // A different account is signed out of the separate client. Any sign-out error is attached
        // to the result, or null when sign-out succeeded.
        confirmation->signOut([done](Outcome<void> signedOut) {
          done(BackendGoogleOtherAccount{signedOut ? nullptr : signedOut.error()});
        });
      });
}

void SupabaseBackendAuth::deleteAccount(const std::optional<std::string>& accessToken,
                                        Callback<BackendAccountDeletionResult> done) {
  FunctionCall call{"account-deletion", "POST", std::nullopt, "", {}};
  // The bearer header is added only when a token is given.
  if (accessToken) call.headers.emplace_back("Authorization", "Bearer " + *accessToken);
  deps_.client->invoke(std::move(call), [done = std::move(done)](Outcome<nlohmann::json> reply) {
    // The reply body is ignored: any success counts as deleted, and failures go to
    // classifyAccountDeletionError.
    done(reply ? BackendAccountDeletionResult(BackendAccountDeleted{}) : classifyAccountDeletionError(reply.error()));
  });
}

}  // namespace velmo
