#pragma once

#include <functional>
#include <memory>
#include <string>

#include "velmo/app_core/routing/route_redirect.h"
#include "velmo/auth/auth_account.h"
#include "velmo/auth/auth_controller.h"
#include "velmo/auth/onboarding_flow.h"
#include "velmo/auth_quick/auth_model.h"
#include "velmo/auth_quick/first_sync_model.h"
#include "velmo/auth_quick/onboarding_model.h"
#include "velmo/base/observable.h"

namespace velmo {

class AppPreferencesController;
class AppToasts;
class LinkInbox;
class SupabaseBackendAuth;

// Sign-in, onboarding and the first sync as start-up wires them: the
// repository over the backend's auth, the links from the app's inbox, the
// controller and the views' models, and what the router reads.
class AuthFeature {
 public:
  struct Inputs {
    SupabaseBackendAuth* backendAuth = nullptr;
    // Or, in tests, a repository of their own (the backend is then unused).
    AuthRepository* repository = nullptr;
    AuthAccountPort* account = nullptr;
    FirstSyncSource* firstSync = nullptr;
    AppPreferencesController* preferences = nullptr;
    AppToasts* toasts = nullptr;
    LinkInbox* links = nullptr;
    Scheduler* scheduler = nullptr;
    UtcClock clock;
    std::function<bool(const std::string&)> openLink;
    bool onboardingPlatform = true;  // the desktop form factor
    OnboardingModel::Links siteLinks;
  };
  explicit AuthFeature(Inputs inputs);
  ~AuthFeature();
  AuthFeature(const AuthFeature&) = delete;
  AuthFeature& operator=(const AuthFeature&) = delete;

  // The pages of "/auth", "/onboarding", "/first-sync" and "/signing-out".
  static void registerPages();

  // Where onboarding's finish leads; set once the router exists.
  void setNavigate(std::function<void(const std::string&)> navigate) { navigate_ = std::move(navigate); }

  SignInSnapshot signIn() const;
  Observable<SignInSnapshot> signInChanges() const { return signInChanges_.observable(); }
  bool onboardingRequired() const;
  Observable<bool> onboardingChanges() const { return onboardingChanges_.observable(); }
  bool firstSyncOpensApp() const;
  Observable<bool> firstSyncChanges() const { return firstSyncChanges_.observable(); }
  void restoreSession() { controller_->restoreSession(); }

  AuthController& controller() { return *controller_; }

 private:
  Inputs inputs_;
  std::unique_ptr<AuthRepository> ownRepository_;
  AuthCallbackSource callbackSource_;
  Subscription inboxSubscription_;
  std::shared_ptr<AuthController> controller_;
  std::shared_ptr<OnboardingFlow> flow_;
  std::function<void(const std::string&)> navigate_;
  std::unique_ptr<AuthModel> authModel_;
  std::unique_ptr<OnboardingModel> onboardingModel_;
  std::unique_ptr<FirstSyncModel> firstSyncModel_;
  Subject<SignInSnapshot> signInChanges_;
  Subject<bool> onboardingChanges_;
  Subject<bool> firstSyncChanges_;
  SignInSnapshot lastSignIn_;
  AuthStatus lastStatus_ = AuthStatus::initializing;
  bool lastOnboardingRequired_ = false;
  bool lastFirstSyncOpens_ = false;
  Subscription stateSubscription_;
  Subscription preferencesSubscription_;
  Subscription firstSyncSubscription_;
};

}  // namespace velmo
