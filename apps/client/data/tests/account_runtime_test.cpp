// The accounts of a run end to end, with the storage thread and the
// application thread apart: sign-in on the local backend service opens the
// account on this device, its sync runs and uploads a change, sync now
// answers, and sign-out closes the account and clears its data here.

#include "account_runtime_fixture.h"

namespace velmo {
namespace {

using AccountRuntimeTest = testing::AccountRuntimeFixture;

// Sign-in opens the account for the session's own user. A new account counts as synced at once, so
// first sync lets the app open.
TEST_F(AccountRuntimeTest, ASignedInAccountOpensSyncsItsChangesAndSignOutClearsIt) {
  std::optional<AuthResult<void>> signedIn;
  runtime->signIn()->signInAnonymously([&](AuthResult<void> result) { signedIn = std::move(result); });
  ASSERT_TRUE(until([&] { return signedIn.has_value(); }));
  ASSERT_TRUE(*signedIn) << signedIn->error().what();
  const auto& state = runtime->signIn()->state();
  ASSERT_TRUE(state.session);
  EXPECT_EQ(openAccountId(state.account), state.session->userId);
  EXPECT_TRUE(runtime->firstSync().opensApp()) << "a new account has nothing to download first";

  // A change made on this device reaches the service: the upload queue empties.
  onStorage<bool>([](LocalDataCore& core) {
    // Creating the task through the repository on the storage thread queues its upload in ps_crud.
    return core.tasks->createTaskWithReceipt(TaskRepositoryCreateRequest{.title = "Call back",
                                                                          .placement = TaskCreateInboxPlacement{}})
        .has_value();
  });
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 1);
  // An empty ps_crud means the service took the upload.
  ASSERT_TRUE(until([&] { return count("SELECT count(*) FROM ps_crud") == 0; }));
  ASSERT_TRUE(until([&] { return runtime->status() && runtime->status()->phase == SyncPhase::upToDate; }));

  std::optional<Outcome<void>> synced;
  // With the account up to date, an explicit sync must answer with success.
  runtime->syncNow([&](Outcome<void> outcome) { synced = std::move(outcome); });
  ASSERT_TRUE(until([&] { return synced.has_value(); }));
  EXPECT_TRUE(*synced);

  std::optional<AuthResult<void>> signedOut;
  runtime->signIn()->signOut([&](AuthResult<void> result) { signedOut = std::move(result); });
  ASSERT_TRUE(until([&] { return signedOut.has_value(); }));
  // After sign-out there is no account and no session, and the local task rows are gone.
  EXPECT_EQ(runtime->signIn()->state().account, AccountSessionState(AccountSignedOut{}));
  EXPECT_FALSE(runtime->signIn()->state().session);
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 0) << "sign-out clears the account's data from this device";
}

TEST_F(AccountRuntimeTest, SigningInOverAnotherAccountsUnsyncedChangesAsksFirstAndClearsThemOnceAgreed) {
  onStorage<bool>([](LocalDataCore& core) {
    // A row written directly under another user's scope counts as an unsynced change, as the
    // ps_crud check below confirms.
    core.database->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at) VALUES ('theirs', 'other', 'other', 'Task', 'active', 'inbox', 'anytime', 'day', "
        "'5', 'c', 'u')");
    return true;
  });
  ASSERT_GT(count("SELECT count(*) FROM ps_crud"), 0);

  std::optional<AuthResult<void>> signedIn;
  runtime->signIn()->signInAnonymously([&](AuthResult<void> result) { signedIn = std::move(result); });
  ASSERT_TRUE(until([&] { return signedIn.has_value(); }));
  EXPECT_TRUE(*signedIn);
  // Sign-in itself succeeds, yet the account stays closed and waits for the user's agreement.
  EXPECT_TRUE(runtime->signIn()->state().needsConfirmation);
  EXPECT_EQ(runtime->signIn()->state().account, AccountSessionState(AccountSignedOut{}));
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 1) << "nothing changed before the user agreed";

  std::optional<AuthResult<void>> confirmed;
  // Agreeing opens the new account and removes the other scope's rows.
  runtime->signIn()->confirmOpen([&](AuthResult<void> result) { confirmed = std::move(result); });
  ASSERT_TRUE(until([&] { return confirmed.has_value(); }));
  EXPECT_TRUE(*confirmed);
  EXPECT_FALSE(runtime->signIn()->state().needsConfirmation);
  EXPECT_TRUE(openAccountId(runtime->signIn()->state().account));
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE access_scope_id = 'other'"), 0);
}

// With the secret store that keeps nothing, no session can be found, so restore succeeds, stays
// signed out and is no longer busy.
TEST_F(AccountRuntimeTest, RestoringWithoutAStoredSessionStaysSignedOut) {
  std::optional<AuthResult<void>> restored;
  runtime->signIn()->restore([&](AuthResult<void> result) { restored = std::move(result); });
  ASSERT_TRUE(until([&] { return restored.has_value(); }));
  EXPECT_TRUE(*restored);
  EXPECT_EQ(runtime->signIn()->state().account, AccountSessionState(AccountSignedOut{}));
  EXPECT_FALSE(runtime->signIn()->state().busy);
}

}  // namespace
}  // namespace velmo
