/*
 * Builds the sign-in feature: it takes or makes an auth repository, creates the AuthController,
 * and wires the sign-in, onboarding and first-sync QML models to it. It keeps last-seen copies of
 * the auth status, sign-in snapshot, onboarding requirement and first-sync readiness. Its
 * subscriptions re-emit on the feature's own channels only when one of those values actually
 * changes. Links from the inbox reach the controller through callbackSource_. The models are
 * installed as QML singletons here, so construction must finish before QML asks for them.
 */
#include "velmo/auth_quick/auth_feature.h"

#include <QUrl>

#include "velmo/app_core/app_pages.h"
#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/link_inbox.h"
#include "velmo/auth/auth_repository.h"

namespace velmo {

void AuthFeature::registerPages() {
  registerAppPage(QStringLiteral("AuthPage"), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/Auth/AuthPage.qml")));
  registerAppPage(QStringLiteral("OnboardingPage"),
                  QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/Auth/OnboardingPage.qml")));
  registerAppPage(QStringLiteral("FirstSyncPage"),
                  QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/Auth/FirstSyncPage.qml")));
  registerAppPage(QStringLiteral("SigningOutPage"),
                  QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/Auth/SigningOutPage.qml")));
}

AuthFeature::AuthFeature(Inputs inputs) : inputs_(std::move(inputs)) {
  AuthRepository* repository = inputs_.repository;
  // With no repository injected, one is built from backendAuth and owned by the feature; the raw
  // pointer handed on lives as long as ownRepository_.
  if (!repository) {
    ownRepository_ = makeBackendAuthRepository(*inputs_.backendAuth);
    repository = ownRepository_.get();
  }
  if (inputs_.links) {
    inboxSubscription_ = inputs_.links->listen([this](const std::string& link) { callbackSource_.publish(link); });
  }
  AppPreferencesController* preferences = inputs_.preferences;
  // The callback stores the method of each sign-in in preferences, if present, which AuthModel
  // later reads back as the last method.
  controller_ = AuthController::create({repository, inputs_.account, &callbackSource_, inputs_.clock,
                                        [preferences](const std::string& method) {
                                          if (preferences) preferences->setLastSignInMethod(method);
                                        }});
  flow_ = std::make_shared<OnboardingFlow>(controller_->state().status);
  // The last-seen values start from the current state, so the first change callback compares
  // against real values rather than defaults and does not emit for nothing.
  lastStatus_ = controller_->state().status;
  lastSignIn_ = signIn();
  lastOnboardingRequired_ = onboardingRequired();
  lastFirstSyncOpens_ = firstSyncOpensApp();
  stateSubscription_ = controller_->changes().subscribe([this](const AuthState& state) {
    // The flow follows status transitions only; changes to other fields, such as the operation,
    // leave the onboarding step alone.
    if (state.status != lastStatus_) {
      lastStatus_ = state.status;
      flow_->followAuth(state.status);
    }
    const SignInSnapshot now = signIn();
    if (now != lastSignIn_) {
      lastSignIn_ = now;
      signInChanges_.emit(now);
    }
  });
  if (preferences) {
    preferencesSubscription_ = preferences->changes().subscribe([this](const AppPreferences&) {
      const bool required = onboardingRequired();
      if (required == lastOnboardingRequired_) return;
      lastOnboardingRequired_ = required;
      onboardingChanges_.emit(required);
    });
  }
  if (inputs_.firstSync) {
    firstSyncSubscription_ = inputs_.firstSync->changes().subscribe([this](const FirstSyncState& state) {
      if (state.opensApp() == lastFirstSyncOpens_) return;
      lastFirstSyncOpens_ = state.opensApp();
      firstSyncChanges_.emit(lastFirstSyncOpens_);
    });
  }

  authModel_ = std::make_unique<AuthModel>(AuthModel::Inputs{
      controller_, inputs_.clock,
      [preferences]() -> std::optional<std::string> {
        return preferences ? preferences->state().lastSignInMethod : std::nullopt;
      },
      inputs_.openLink});
  AuthModel::install(authModel_.get());
  onboardingModel_ = std::make_unique<OnboardingModel>(OnboardingModel::Inputs{
      flow_, preferences, inputs_.toasts, inputs_.openLink,
      [this](const std::string& location) {
        if (navigate_) navigate_(location);
      },
      inputs_.siteLinks, {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("F")}, {}});
  OnboardingModel::install(onboardingModel_.get());
  // The first-sync model needs both a source and a scheduler; without either, no `FirstSync`
  // instance is installed and its create returns null.
  if (inputs_.firstSync && inputs_.scheduler) {
    firstSyncModel_ = std::make_unique<FirstSyncModel>(*inputs_.firstSync, *inputs_.scheduler);
    FirstSyncModel::install(firstSyncModel_.get());
  }
}

AuthFeature::~AuthFeature() {
  stateSubscription_.cancel();
  inboxSubscription_.cancel();
  controller_->dispose();
}

SignInSnapshot AuthFeature::signIn() const {
  const AuthState& state = controller_->state();
  // Any status other than authenticated with a session gives a default snapshot, so those states
  // all compare equal and do not re-emit.
  if (state.status != AuthStatus::authenticated || !state.session) return {};
  return SignInSnapshot{true, state.operation == AuthOperation::signingOut, state.session->userId};
}

bool AuthFeature::onboardingRequired() const {
  // Onboarding is required only on an onboarding platform where preferences exist and don't yet
  // mark it completed.
  return inputs_.onboardingPlatform && inputs_.preferences && !inputs_.preferences->state().onboardingCompleted;
}

// Without a first-sync source, the app counts as ready to open.
bool AuthFeature::firstSyncOpensApp() const { return !inputs_.firstSync || inputs_.firstSync->state().opensApp(); }

}  // namespace velmo
