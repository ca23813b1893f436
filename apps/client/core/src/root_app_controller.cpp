/*
 * Connects the app's sign-in, onboarding, first-sync and refused-change inputs to an AppRouter
 * that it builds from those inputs and owns. Each change makes the router refresh so the redirect
 * rules run again. Only a refusal that starts while the user is signed in and first sync is done
 * shows a toast.
 */
#include "velmo/app_core/root_app_controller.h"

namespace velmo {

RootAppController::RootAppController(RootAppInputs inputs, AppToasts& toasts)
    : inputs_(std::move(inputs)), toasts_(toasts) {
  RouteGate gate{inputs_.onboardingRequired, inputs_.signIn, inputs_.firstSyncOpensApp, inputs_.openingDestination,
                 inputs_.locationCheck};
  router_ = std::make_unique<AppRouter>(std::move(gate), memory_, inputs_.isDevBuild);
}

RootAppController::~RootAppController() = default;

void RootAppController::start() {
  // Only the first call does anything; later calls return here.
  if (started_) return;
  started_ = true;
  signInSubscription_ = inputs_.signInChanges.subscribe([this](const SignInSnapshot& s) { onSignInChanged(s); });
  // Applies the sign-in state as it is now, so a user who is already signed in gets a first-sync
  // subscription.
  followFirstSyncGate(inputs_.signIn());
  onboardingSubscription_ = inputs_.onboardingChanges.subscribe([this](bool) { router_->refresh(); });
  refusedSubscription_ = inputs_.refusedChange.subscribe([this](bool refused) { onRefusedChange(refused); });
  router_->go("/");
  if (inputs_.restoreSession) inputs_.restoreSession();
}

void RootAppController::onSignInChanged(const SignInSnapshot& state) {
  // Memory sees the state before the refresh, so a signing-out state clears the remembered
  // location before any redirect can read it.
  memory_.observeAuth(state);
  followFirstSyncGate(state);
  router_->refresh();
}

void RootAppController::followFirstSyncGate(const SignInSnapshot& state) {
  if (!state.signedIn) {
    firstSyncSubscription_.cancel();
    lastOpensApp_.reset();
    return;
  }
  // An active subscription is kept, not replaced.
  if (firstSyncSubscription_.active()) return;
  firstSyncSubscription_ = inputs_.firstSyncChanges.subscribe([this](bool opensApp) {
    // lastOpensApp_ is reset on sign-out, so the first value after signing in again always differs
    // and refreshes. A repeated value is skipped.
    const auto previous = std::exchange(lastOpensApp_, opensApp);
    if (previous != opensApp) router_->refresh();
  });
}

void RootAppController::onRefusedChange(bool refused) {
  // Only a false-to-true change counts: true, true, false, true shows two toasts. lastRefused_
  // updates even when no toast is shown.
  const bool rising = refused && !lastRefused_;
  lastRefused_ = refused;
  if (!rising || !inputs_.signIn().signedIn || !inputs_.firstSyncOpensApp()) return;
  toasts_.show(AppToast{
      .id = "sync.change-refused",
      .tone = AppToastTone::info,
      .title = "A change couldn't be saved, so Velmo restored the version from your other devices.",
      .message = std::nullopt,
      .action = AppToastAction{"Details", [this] { router_->go("/settings/sync"); }},
      .duration = std::chrono::seconds(5),
  });
}

}  // namespace velmo
