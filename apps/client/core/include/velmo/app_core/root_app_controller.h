#pragma once

#include <functional>
#include <memory>
#include <string>

#include "velmo/app_core/app_toasts.h"
#include "velmo/app_core/routing/app_router.h"
#include "velmo/base/observable.h"

namespace velmo {

// What the root follows: each input's current value and its changes.
struct RootAppInputs {
  std::function<SignInSnapshot()> signIn;
  Observable<SignInSnapshot> signInChanges;
  std::function<bool()> onboardingRequired;
  Observable<bool> onboardingChanges;
  // The first sync is complete or continued offline; its changes.
  std::function<bool()> firstSyncOpensApp;
  Observable<bool> firstSyncChanges;
  // True after the sync service refused an uploaded change, false again
  // after an upload was applied.
  Observable<bool> refusedChange;
  std::function<std::string()> openingDestination;
  LocationCheck locationCheck;  // may be empty
  std::function<void()> restoreSession;  // may be empty
  bool isDevBuild = false;
};

// The root of the running app: makes the router once and keeps it in step
// with sign-in, onboarding and the first sync, remembers the last list per
// user, and tells the user when the sync service refused a change.
// Application thread only.
class RootAppController {
 public:
  RootAppController(RootAppInputs inputs, AppToasts& toasts);
  ~RootAppController();
  RootAppController(const RootAppController&) = delete;
  RootAppController& operator=(const RootAppController&) = delete;

  // Opens the first location and asks for the saved session; once.
  void start();

  AppRouter& router() { return *router_; }
  const AccountRouteMemory& routeMemory() const { return memory_; }

 private:
  void onSignInChanged(const SignInSnapshot& state);
  void followFirstSyncGate(const SignInSnapshot& state);
  void onRefusedChange(bool refused);

  RootAppInputs inputs_;
  AppToasts& toasts_;
  AccountRouteMemory memory_;
  std::unique_ptr<AppRouter> router_;
  Subscription signInSubscription_;
  Subscription onboardingSubscription_;
  Subscription firstSyncSubscription_;
  Subscription refusedSubscription_;
  std::optional<bool> lastOpensApp_;
  bool lastRefused_ = false;
  bool started_ = false;
};

}  // namespace velmo
