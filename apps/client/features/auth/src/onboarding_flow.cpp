/*
 * Tracks the current onboarding step as a position in kOnboardingSteps. next and back move one
 * step at a time, and followAuth jumps to or past the sign-in step as the auth status changes.
 * Every move goes through go, which emits on changes_ only when the step actually changes.
 */
#include "velmo/auth/onboarding_flow.h"

#include <algorithm>

namespace velmo {
namespace {

// The step right after sign-in, or the last step if sign-in is last. It is computed during static
// initialization from kOnboardingSteps and positionOf.
const OnboardingStep kAfterSignIn = kOnboardingSteps[static_cast<std::size_t>(
    std::min<int>(positionOf(OnboardingStep::signIn) + 1, static_cast<int>(kOnboardingSteps.size()) - 1))];

}  // namespace

int positionOf(OnboardingStep step) {
  // A step missing from the list gives the list's size.
  return static_cast<int>(std::find(kOnboardingSteps.begin(), kOnboardingSteps.end(), step) - kOnboardingSteps.begin());
}

OnboardingFlow::OnboardingFlow(AuthStatus status)
    : step_(status == AuthStatus::authenticated ? kAfterSignIn : kOnboardingSteps.front()) {}

void OnboardingFlow::next() {
  const int at = positionOf(step_);
  if (at + 1 < static_cast<int>(kOnboardingSteps.size())) go(kOnboardingSteps[static_cast<std::size_t>(at + 1)]);
}

void OnboardingFlow::back() {
  const int at = positionOf(step_);
  if (at > 0) go(kOnboardingSteps[static_cast<std::size_t>(at - 1)]);
}

// Recovery always returns to sign-in. Signing in skips ahead only from sign-in or an earlier step,
// signing out goes back only from a later step, and initializing leaves the step alone.
void OnboardingFlow::followAuth(AuthStatus status) {
  const int at = positionOf(step_);
  const int signIn = positionOf(OnboardingStep::signIn);
  switch (status) {
    case AuthStatus::recoveryChallenge:
      return go(OnboardingStep::signIn);
    case AuthStatus::authenticated:
      if (at <= signIn) go(kAfterSignIn);
      return;
    case AuthStatus::unauthenticated:
      if (at > signIn) go(OnboardingStep::signIn);
      return;
    case AuthStatus::initializing:
      return;
  }
}

void OnboardingFlow::go(OnboardingStep step) {
  if (step == step_) return;
  step_ = step;
  changes_.emit(step_);
}

}  // namespace velmo
