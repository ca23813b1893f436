// The sign-in controller over the real repository, backend client and HTTP
// client against the local backend on a free port: codes come from its
// outbox, links through an opener that follows its redirect into the app's
// link path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "auth_test_doubles.h"
#include "velmo/auth/auth_controller.h"
#include "velmo/backend/backend.h"
#include "velmo/local_backend/local_backend.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using namespace testing_auth;

class AgainstLocalBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<LocalBackend>(LocalBackendOptions{.port = 0, .dataDirectory = data.path() / "backend"});
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = http;
    options.scheduler = &loop;
    options.openUrl = [](const std::string&) { return false; };
    options.log = [](std::string_view) {};
    auto built = loop.await<Outcome<std::shared_ptr<Backend>>>([&](auto done) {
      initializeBackend(options, BackendTarget{server->url(), server->publishableKey(), server->url()}, done);
    });
    ASSERT_TRUE(built && *built);
    backend = **built;
    repository = makeBackendAuthRepository(backend->auth());
    controller = AuthController::create({repository.get(), &account, &links, systemUtcClock(), {}});
    controller->restoreSession();
    ASSERT_TRUE(settle([&] { return state().status == AuthStatus::unauthenticated; }));
  }
  void TearDown() override {
    controller.reset();
    repository.reset();
    backend.reset();
    server.reset();
  }

  const AuthState& state() const { return controller->state(); }
  bool settle(const std::function<bool()>& done) { return loop.runUntil(done, std::chrono::seconds(15)); }
  bool idle() const { return state().operation == AuthOperation::idle; }

  // The newest mail to the address: its whole text.
  std::string mailTo(const std::string& address) const {
    std::string newest;
    std::filesystem::file_time_type newestTime;
    for (const auto& entry : std::filesystem::directory_iterator(server->outboxDirectory())) {
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      if (text.str().find(address) == std::string::npos) continue;
      if (newest.empty() || entry.last_write_time() >= newestTime) {
        newest = text.str();
        newestTime = entry.last_write_time();
      }
    }
    return newest;
  }
  std::string codeFor(const std::string& address) const {
    std::smatch match;
    const std::string mail = mailTo(address);
    return std::regex_search(mail, match, std::regex("Your code: (\\d{6})")) ? match[1].str() : "";
  }
  // Follows the mailed link's first redirect: where the browser would land.
  std::string landingOf(const std::string& address) {
    std::smatch match;
    const std::string mail = mailTo(address);
    if (!std::regex_search(mail, match, std::regex("(http://127\\.0\\.0\\.1:\\d+/auth/v1/verify\\?[^\\s]+)"))) return "";
    auto reply = loop.await<Outcome<HttpResponse>>([&](auto done) { http->send(HttpRequest{.url = match[1].str()}, done); });
    if (!reply || !*reply) return "";
    return (*reply)->header("location").value_or("");
  }

  testing::TempDirectory data;
  testing::WorkLoop loop;
  std::unique_ptr<LocalBackend> server;
  std::shared_ptr<HttpClient> http = makeCurlHttpClient(loop);
  std::shared_ptr<Backend> backend;
  std::unique_ptr<AuthRepository> repository;
  FakeAccountPort account;
  AuthCallbackSource links;
  std::shared_ptr<AuthController> controller;
};

TEST_F(AgainstLocalBackend, SignUpWithTheMailedCodeThenSignOutAndSignInAgain) {
  controller->signUp("ada@example.com", "a long secret");
  ASSERT_TRUE(settle([&] { return idle(); }));
  ASSERT_EQ(state().notice->emailFlow, AuthEmailFlow::signup);

  // A token link nobody asked for changes nothing.
  const AuthState before = state();
  links.publish("velmo://auth/callback?token_hash=forged&type=recovery");
  loop.runUntil([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(state().notice, before.notice);
  EXPECT_EQ(state().status, AuthStatus::unauthenticated);

  controller->verifyEmailCode(codeFor("ada@example.com"));
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::authenticated; }));
  const std::string userId = state().session->userId;
  EXPECT_TRUE(state().isNewAccount);

  controller->signOut();
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::unauthenticated && idle(); }));
  EXPECT_EQ(account.calls.back(), "clear " + userId);
  auto stored = loop.await<AuthAnswer<std::optional<SignInSession>>>([&](auto done) { repository->restoreSession(done); });
  ASSERT_TRUE(stored && *stored);
  EXPECT_FALSE(**stored);  // the stored session is gone

  controller->signIn("ada@example.com", "a long secret");
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::authenticated; }));
  EXPECT_EQ(state().session->userId, userId);
}

TEST_F(AgainstLocalBackend, AnAnonymousStartIsClaimedByEmailAsTheSameUser) {
  controller->continueWithoutAccount();
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::authenticated; }));
  ASSERT_TRUE(state().isUnclaimed());
  const std::string userId = state().session->userId;

  controller->claimWithEmail("grace@example.com", "a long secret");
  ASSERT_TRUE(settle([&] { return idle() && state().notice; }));
  ASSERT_EQ(state().notice->emailFlow, AuthEmailFlow::claim);
  controller->verifyEmailCode(codeFor("grace@example.com"));
  ASSERT_TRUE(settle([&] { return idle() && !state().isUnclaimed(); }));
  EXPECT_EQ(state().session->userId, userId);
  EXPECT_EQ(state().session->email, "grace@example.com");
}

TEST_F(AgainstLocalBackend, ARecoveryByTheMailedLinkAsksForANewPassword) {
  controller->signUp("lin@example.com", "a long secret");
  ASSERT_TRUE(settle([&] { return idle(); }));
  controller->verifyEmailCode(codeFor("lin@example.com"));
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::authenticated; }));
  controller->signOut();
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::unauthenticated && idle(); }));

  controller->requestPasswordReset("lin@example.com");
  ASSERT_TRUE(settle([&] { return idle(); }));
  const std::string landing = landingOf("lin@example.com");
  ASSERT_THAT(landing, ::testing::StartsWith("velmo://auth/callback"));
  links.publish(landing);
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::recoveryChallenge; }));
  controller->updatePassword("another long secret");
  ASSERT_TRUE(settle([&] { return state().status == AuthStatus::authenticated; }));
}

}  // namespace
}  // namespace velmo
