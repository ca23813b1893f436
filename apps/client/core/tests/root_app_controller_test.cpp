/*
 * Drives RootAppController through a fixture that stands in for its inputs. Each input is a getter
 * over a fixture field plus a Subject the test emits on, so a test changes the field first and
 * then emits. The tests check where the router lands for the sign-in, onboarding and first-sync
 * states, and that start restores only once. They also check how refused changes become a single
 * toast.
 */
#include <gtest/gtest.h>

#include "velmo/app_core/root_app_controller.h"

namespace velmo {
namespace {

struct RootFixture {
  SignInSnapshot signIn{false, false, std::nullopt};
  bool onboarding = false;
  bool firstSyncDone = false;
  Subject<SignInSnapshot> signInChanges;
  Subject<bool> onboardingChanges;
  Subject<bool> firstSyncChanges;
  Subject<bool> refused;
  int restores = 0;
  AppToasts toasts;
  // The inputs are positional: getter and stream for sign-in, then for onboarding, then for first
  // sync, then the refused stream. After those come the home location (fixed at /today), an empty
  // slot and the restore hook counted in restores.
  RootAppController root{RootAppInputs{
                             [this] { return signIn; },
                             signInChanges.observable(),
                             [this] { return onboarding; },
                             onboardingChanges.observable(),
                             [this] { return firstSyncDone; },
                             firstSyncChanges.observable(),
                             refused.observable(),
                             [] { return std::string("/today"); },
                             {},
                             [this] { ++restores; },
                         },
                         toasts};

  // Sets the field before emitting, so a subscriber that reads the getter sees the new value.
  void setSignIn(SignInSnapshot s) {
    signIn = std::move(s);
    signInChanges.emit(signIn);
  }
  void setFirstSync(bool done) {
    firstSyncDone = done;
    firstSyncChanges.emit(done);
  }
  std::string location() { return root.router().current().location; }
};

TEST(RootAppController, FollowsSignInAndTheFirstSyncGate) {
  RootFixture f;
  f.root.start();
  // A second start adds nothing: the restore hook still ran only once.
  f.root.start();
  EXPECT_EQ(f.restores, 1);
  EXPECT_EQ(f.location(), "/auth");

  f.setSignIn({true, false, "a"});
  EXPECT_EQ(f.location(), "/first-sync");
  // The first-sync stream is watched only while signed in; sign-out closes it again, as checked
  // below.
  EXPECT_EQ(f.firstSyncChanges.observerCount(), 1u);
  f.setFirstSync(true);
  EXPECT_EQ(f.location(), "/today");

  // With the second flag set the route is /signing-out, even though the first still says signed
  // in.
  f.setSignIn({true, true, "a"});
  EXPECT_EQ(f.location(), "/signing-out");
  f.setSignIn({false, false, std::nullopt});
  EXPECT_EQ(f.location(), "/auth");
  EXPECT_EQ(f.firstSyncChanges.observerCount(), 0u);  // closed on sign-out
}

TEST(RootAppController, OnboardingChangesRunTheRedirectAgain) {
  RootFixture f;
  f.onboarding = true;
  f.root.start();
  EXPECT_EQ(f.location(), "/onboarding");
  // Onboarding is read through the getter, so the field changes before the emit that reruns the
  // redirect.
  f.onboarding = false;
  f.onboardingChanges.emit(false);
  EXPECT_EQ(f.location(), "/auth");
}

TEST(RootAppController, ARefusedChangeToastsOncePerRiseAndNotDuringTheFirstSync) {
  RootFixture f;
  f.signIn = {true, false, "a"};
  f.root.start();
  f.refused.emit(true);  // first sync still running
  EXPECT_TRUE(f.toasts.toasts()->empty());
  // Falling back to false lets the next true count as a new rise.
  f.refused.emit(false);

  f.setFirstSync(true);
  f.refused.emit(true);
  f.refused.emit(true);  // no applied upload between
  // Two trues in a row give one toast, and the true during the first sync gave none.
  ASSERT_EQ(f.toasts.toasts()->size(), 1u);
  const AppToast toast = f.toasts.toasts()->front();
  EXPECT_EQ(toast.id, "sync.change-refused");
  ASSERT_TRUE(toast.action);
  toast.action->callback();
  EXPECT_EQ(f.location(), "/settings/sync");

  // After a dismiss, a new rise from false to true shows the toast again, so the list is back to
  // one.
  f.toasts.dismiss("sync.change-refused");
  f.refused.emit(false);
  f.refused.emit(true);
  EXPECT_EQ(f.toasts.toasts()->size(), 1u);
}

}  // namespace
}  // namespace velmo
