// The sign-in controller over the real account session, synced database and
// sync engine (the account runtime on a storage thread of its own) against
// the local backend: the account's rows go with a sign-out and come back
// with the next sign-in.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "account_runtime_fixture.h"
#include "velmo/auth/auth_controller.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {
namespace {

// The account runtime's fixture, with the sign-in controller over it.
class WithAccountRuntime : public testing::AccountRuntimeFixture {
 protected:
  // Builds the controller over the runtime's real session. The port's sync hook runs an immediate
  // sync, and restoring the session at once lets the test start from the unauthenticated state.
  WithAccountRuntime() {
    repository = makeBackendAuthRepository(backend->auth());
    port = makeAccountSessionPort(
        runtime->session(), [this](Completion done) { runtime->syncNow(std::move(done)); }, &ui);
    // The last, empty argument is the remember-method hook, which this test does not use.
    controller = AuthController::create({repository.get(), port.get(), &links, systemUtcClock(), {}});
    controller->restoreSession();
  }
  // The controller goes first, before the port and repository whose pointers it holds.
  ~WithAccountRuntime() override { controller.reset(); }

  // Reads each mail file in the local backend's outbox and returns the six-digit code from the
  // first mail that mentions the address. It returns an empty string when no such mail is found.
  std::string codeFor(const std::string& address) const {
    for (const auto& entry : std::filesystem::directory_iterator(service->outboxDirectory())) {
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      std::smatch match;
      const std::string mail = text.str();
      if (mail.find(address) != std::string::npos && std::regex_search(mail, match, std::regex("Your code: (\\d{6})"))) {
        return match[1].str();
      }
    }
    return "";
  }
  const AuthState& state() const { return controller->state(); }
  // True once the runtime has opened this user's storage.
  bool openFor(const std::string& userId) const { return openAccountId(runtime->session()->state()) == userId; }

  std::unique_ptr<AuthRepository> repository;
  std::unique_ptr<AuthAccountPort> port;
  AuthCallbackSource links;
  std::shared_ptr<AuthController> controller;
};

// Walks one full cycle: sign up and confirm with the mailed code, add a task and wait for it to
// upload, sign out, then sign back in and wait for sync to restore the row.
TEST_F(WithAccountRuntime, SignUpAddTasksSignOutThenSignInBringsTheRowsBack) {
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::unauthenticated; }));
  controller->signUp("ada@example.com", "a long secret");
  ASSERT_TRUE(until([&] { return state().operation == AuthOperation::idle; }));
  controller->verifyEmailCode(codeFor("ada@example.com"));
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::authenticated; }));
  const std::string userId = state().session->userId;
  ASSERT_TRUE(until([&] { return openFor(userId); }));

  onStorage<bool>([](LocalDataCore& core) {
    return core.tasks->createTaskWithReceipt(TaskRepositoryCreateRequest{.title = "Call back",
                                                                          .placement = TaskCreateInboxPlacement{}})
        .has_value();
  });
  // An empty upload queue means the task has reached the backend before the sign-out clears local
  // rows.
  ASSERT_TRUE(until([&] { return count("SELECT count(*) FROM ps_crud") == 0; }));

  controller->signOut();
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::unauthenticated &&
                                 state().operation == AuthOperation::idle; }));
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 0) << "sign-out clears the account's rows here";

  controller->signIn("ada@example.com", "a long secret");
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::authenticated; }));
  EXPECT_EQ(state().session->userId, userId);
  EXPECT_TRUE(until([&] { return count("SELECT count(*) FROM tasks") == 1; })) << "the rows come back by sync";
}

}  // namespace
}  // namespace velmo
