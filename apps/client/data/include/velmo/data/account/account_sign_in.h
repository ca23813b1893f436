#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/backend/backend_auth.h"
#include "velmo/base/observable.h"
#include "velmo/data/account/account_session.h"

namespace velmo {

// What the sign-in and onboarding pages observe.
struct AccountSignInState {
  // The account session's state: the lists open once it is AccountOpen.
  AccountSessionState account = AccountSignedOut{};
  // The signed-in backend session whose account is open (or waits for the
  // user's agreement below); none while signed out.
  std::optional<BackendAuthSession> session;
  // A sign-in step runs: the pages keep their buttons from starting another.
  bool busy = false;
  // A sign-out runs (the router shows "/signing-out" until it ends).
  bool signingOut = false;
  // Opening the signed-in account would discard local data the user has not
  // agreed to lose (unsynced changes of another account, an unclaimed
  // account): the page asks, then calls confirmOpen() or signOut().
  bool needsConfirmation = false;
  bool operator==(const AccountSignInState&) const = default;
};

// The answer of a sign-in step: done, or why not (the backend's reasons;
// `unknown` when the account could not be opened on this device).
using SignInDone = std::function<void(AuthResult<void>)>;

// The port the sign-in feature drives: the backend's auth steps, each
// admitting the session it gives into the account session (whose open
// decides what local data stays), and sign-out closing the account and
// clearing its data from this device. Application thread only; every answer
// comes back there. Start-up makes the one instance and restores the stored
// session through it.
class AccountSignIn : public std::enable_shared_from_this<AccountSignIn> {
 public:
  // The auth client must outlive this object.
  static std::shared_ptr<AccountSignIn> create(SupabaseBackendAuth& auth, std::shared_ptr<AccountSession> session);
  AccountSignIn(const AccountSignIn&) = delete;
  AccountSignIn& operator=(const AccountSignIn&) = delete;

  const AccountSignInState& state() const { return state_; }
  // Every change of state, as it happens.
  Observable<AccountSignInState> changes() const { return changes_.observable(); }

  // Start-up: the stored session, if any, opens its account. A device with
  // an account opens it offline as well; no stored session answers done.
  void restore(SignInDone done = {});

  // E-mail and password.
  void signIn(const std::string& email, const std::string& password, SignInDone done);
  // A new account; answers with the backend's result. Its account opens at
  // once when the backend signs it in, else after the e-mailed code or link.
  void signUp(const std::string& email, const std::string& password, const std::string& emailRedirectTo,
              Callback<AuthResult<BackendSignUpResult>> done);
  // The code from the sign-up e-mail.
  void verifyCode(const std::string& code, const std::string& email, SignInDone done);
  void resendCode(const std::string& email, const std::string& emailRedirectTo, SignInDone done);
  // A callback link ("velmo://auth/callback…", parsed by the sign-in feature).
  void completeLink(const BackendAuthCallback& callback, SignInDone done);
  // Starts without an e-mail address: an unclaimed account of this device.
  void signInAnonymously(SignInDone done);
  // The user agreed that local data may go: opens the waiting account.
  void confirmOpen(SignInDone done);
  // Closes the account, clearing its data from this device, then ends the
  // backend session; failures of either are ignored.
  void signOut(SignInDone done = {});

 private:
  AccountSignIn(SupabaseBackendAuth& auth, std::shared_ptr<AccountSession> session);
  void follow();
  void update(const std::function<void(AccountSignInState&)>& change);
  // Runs a step that may give a session, then admits it.
  void signInStep(std::function<void(Callback<AuthResult<std::optional<BackendAuthSession>>>)> step,
                  bool newAccount, SignInDone done);
  void admit(BackendAuthSession session, bool newAccount, bool confirmed, SignInDone done);
  void onAuthEvent(const BackendAuthEvent& event);

  SupabaseBackendAuth& auth_;
  std::shared_ptr<AccountSession> session_;
  AccountSignInState state_;
  Subject<AccountSignInState> changes_;
  std::optional<BackendAuthSession> waiting_;  // signed in, its open waits for the user's agreement
  bool waitingIsNew_ = false;
  Subscription accountFollowing_;
  Subscription authFollowing_;
};

}  // namespace velmo
