#pragma once

#include <array>

#include "velmo/auth/auth_state.h"
#include "velmo/base/observable.h"

namespace velmo {

enum class OnboardingStep { welcome, feedback, signIn, community };
inline constexpr std::array<OnboardingStep, 4> kOnboardingSteps = {OnboardingStep::welcome, OnboardingStep::feedback,
                                                                   OnboardingStep::signIn, OnboardingStep::community};
int positionOf(OnboardingStep step);

// Which onboarding step shows, following sign-in: signing in moves past the
// sign-in step, signing out brings a later step back to it. Lives for the run,
// so a return to onboarding finds the step where it was.
class OnboardingFlow {
 public:
  explicit OnboardingFlow(AuthStatus status);
  OnboardingStep step() const { return step_; }
  Observable<OnboardingStep> changes() const { return changes_.observable(); }

  void next();
  void back();
  // Called with each new sign-in status (only when the status changed).
  void followAuth(AuthStatus status);

 private:
  void go(OnboardingStep step);

  OnboardingStep step_;
  Subject<OnboardingStep> changes_;
};

}  // namespace velmo
