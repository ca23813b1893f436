#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "crypto.h"
#include "fake_backend.h"
#include "velmo/backend/backend.h"
#include "velmo/testing/work_loop.h"

namespace velmo::testing {

using nlohmann::json;

// 2023-11-14 22:13:20 UTC, the clock of every backend test.
inline constexpr std::int64_t kNowSeconds = 1'700'000'000;

// An unsigned token with the claims the client reads.
inline std::string fakeJwt(const std::string& userId, std::int64_t expiresAt) {
  const json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  const json claims = {{"sub", userId}, {"exp", expiresAt}, {"role", "authenticated"}};
  return base64UrlEncode(header.dump()) + "." + base64UrlEncode(claims.dump()) + ".c2lnbmF0dXJlLW9mLXRlc3Q";
}

inline json userJson(const std::string& id, std::optional<std::string> email = {}, bool anonymous = false) {
  json user = {{"id", id}, {"is_anonymous", anonymous}, {"app_metadata", {{"providers", json::array({"email"})}}}};
  if (email) user["email"] = *email;
  return user;
}

// The auth service's reply that carries a session.
inline json sessionJson(const json& user, std::int64_t expiresAt = kNowSeconds + 3600,
                        const std::string& refreshToken = "refresh-1") {
  return {{"access_token", fakeJwt(user["id"], expiresAt)},
          {"token_type", "bearer"},
          {"expires_in", 3600},
          {"expires_at", expiresAt},
          {"refresh_token", refreshToken},
          {"user", user}};
}

// A secret store held in memory that can be told to fail; counts its calls.
class FakeSecretStore final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string& key) override {
    std::unique_lock lock(mutex_);
    ++reads_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !holdReads_; });
    if (failing_) throw SecretServiceUnavailableError("down");
    const auto found = items_.find(key);
    return found == items_.end() ? std::nullopt : std::optional(found->second);
  }
  void write(const std::string& key, const std::string& value) override {
    {
      std::lock_guard lock(mutex_);
      if (failing_) throw SecretStoreError("refused");
      items_[key] = value;
    }
    changed_.notify_all();
  }
  void remove(const std::string& key) override {
    {
      std::lock_guard lock(mutex_);
      if (failing_) throw SecretStoreError("refused");
      items_.erase(key);
    }
    changed_.notify_all();
  }

  // Waits (on a condition, at most 10 s) until the items, as the worker
  // thread writes them, satisfy the check.
  bool waitUntil(const std::function<bool(const std::map<std::string, std::string>&)>& check) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return check(items_); });
  }

  // While held, reads wait inside the store (on the vault's worker thread).
  void holdReads(bool hold) {
    {
      std::lock_guard lock(mutex_);
      holdReads_ = hold;
    }
    changed_.notify_all();
  }

  void setFailing(bool failing) {
    std::lock_guard lock(mutex_);
    failing_ = failing;
  }
  void put(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    items_[key] = value;
  }
  std::map<std::string, std::string> items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  // For checks inside waitUntil, which holds the lock.
  int readsLocked() const { return reads_; }
  int reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::string> items_;
  bool failing_ = false;
  bool holdReads_ = false;
  int reads_ = 0;
};

// Counts the requests that have not answered yet (on the application thread).
class InFlightHttpClient final : public HttpClient {
 public:
  explicit InFlightHttpClient(std::shared_ptr<HttpClient> inner) : inner_(std::move(inner)) {}
  void send(HttpRequest request, Callback<Outcome<HttpResponse>> done) override {
    ++inFlight_;
    inner_->send(std::move(request), [this, done = std::move(done)](Outcome<HttpResponse> reply) {
      --inFlight_;
      done(std::move(reply));
    });
  }
  int inFlight() const { return inFlight_; }

 private:
  std::shared_ptr<HttpClient> inner_;
  int inFlight_ = 0;
};

// A fake backend, the real HTTP client and the facade over them. A test ends
// only after every request has answered; members are then destroyed from the
// facade down to the loop.
class BackendTest : public ::testing::Test {
 protected:
  WorkLoop loop;
  FakeBackend server;
  std::shared_ptr<HttpClient> curl = makeCurlHttpClient(loop);
  std::shared_ptr<InFlightHttpClient> http = std::make_shared<InFlightHttpClient>(curl);
  Instant now{std::chrono::seconds(kNowSeconds)};
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
  std::vector<std::string> logLines;
  std::vector<std::string> openedUrls;
  bool browserOpens = true;
  std::shared_ptr<Backend> backend;

  void TearDown() override { EXPECT_TRUE(loop.runUntil([&] { return http->inFlight() == 0; })); }

  BackendTarget target() const { return {server.url(), "publishable-key", "http://127.0.0.1:1"}; }

  BackendOptions options(BackendSessionStore store = BackendSessionStore::secure) {
    BackendOptions options;
    options.sessionStore = store;
    options.httpClient = http;
    options.scheduler = &loop;
    options.clock = [this] { return now; };
    options.secretStore = secrets;
    options.reporter = reporter;
    options.log = [this](std::string_view line) { logLines.emplace_back(line); };
    options.openUrl = [this](const std::string& url) {
      openedUrls.push_back(url);
      return browserOpens;
    };
    options.requestTimeout = std::chrono::milliseconds(2000);
    return options;
  }

  Backend& start(BackendSessionStore store = BackendSessionStore::secure) {
    auto built = loop.await<Outcome<std::shared_ptr<Backend>>>(
        [&](auto done) { initializeBackend(options(store), target(), done); });
    EXPECT_TRUE(built && *built);
    backend = **built;
    return *backend;
  }

  std::string sessionKey() const { return "velmo.127-0-0-1-" + std::to_string(server.port()) + ".session"; }
  std::string verifierKey() const {
    return "velmo.127-0-0-1-" + std::to_string(server.port()) + ".pkce.supabase.auth.token-code-verifier";
  }

  // Signs in with a password against a canned reply.
  void signInAs(const json& user) {
    server.reply("POST", "/auth/v1/token", 200, sessionJson(user));
    auto result = loop.await<AuthResult<std::optional<BackendAuthSession>>>(
        [&](auto done) { backend->auth().signIn("user@example.com", "secret-password", done); });
    ASSERT_TRUE(result && *result && **result);
  }

  template <class T>
  T await(const std::function<void(std::function<void(T)>)>& start) {
    auto result = loop.await<T>(start);
    if (!result) throw std::runtime_error("The call did not finish in time.");
    return std::move(*result);
  }
};

}  // namespace velmo::testing
