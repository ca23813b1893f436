/*
 * Tests the backend's storage and transport pieces: host keys used in stored item names,
 * SecureSecretVault's caching over a secret store that can fail or hold reads, and the PKCE
 * verifier stores. It also covers the Secret Service store without a D-Bus session, the unfilled
 * provider, and start-up and persistence through the Backend facade. The remaining tests cover the
 * curl HTTP client's time-outs, size caps, stalls and cancellation, and the scrubbing of log text.
 * Vault tests run calls on a WorkLoop and await their callbacks, and settle pushes a fresh read
 * behind the store calls given so far.
 */
#include <cstdlib>
#include <filesystem>

#include "auth_client.h"
#include "backend_fixture.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/base/errors.h"

namespace velmo::testing {
namespace {

// Keys lower-case the host, drop user info, path, query and the default ports 80 and 443, and turn
// dots and colons into '-'. Other ports are appended, so "[::1]:9000" gives "--1-9000" with the
// brackets gone. Text that is not a URL throws FormatError.
TEST(BackendHostKeyTest, KeysNameTheHostAndAnyPortOtherThanTheDefault) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:54321", "127-0-0-1-54321"},
      {"https://abc.example.co", "abc-example-co"},
      {"https://abc.example.co:443/", "abc-example-co"},
      {"http://Backend.Local:80/path?q=1", "backend-local"},
      {"https://user@abc.example.co:8443", "abc-example-co-8443"},
      {"http://[::1]:9000", "--1-9000"},
  };
  for (const auto& [url, key] : cases) EXPECT_EQ(backendHostKey(url), key) << url;
  EXPECT_THROW(backendHostKey("not a url"), FormatError);
}

class VaultTest : public ::testing::Test {
 protected:
  WorkLoop loop;
  std::shared_ptr<FakeSecretStore> store = std::make_shared<FakeSecretStore>();
  std::vector<std::string> log;
  // Items go under "velmo." plus the host key for the given URL, and the lambda keeps every log
  // line the vault writes.
  std::shared_ptr<SecureSecretVault> vault = SecureSecretVault::forTarget(
      {"http://127.0.0.1:54321", "key", ""}, "velmo.", store, loop,
      [this](std::string_view line) { log.emplace_back(line); });

  // Awaits the vault's read callback on the loop and returns the value it gave.
  std::optional<std::string> read(const std::string& name) {
    return *loop.await<std::optional<std::string>>([&](auto done) { vault->read(name, done); });
  }
  // Lets the worker finish the store calls given so far.
  void settle() { read("settle-marker-" + std::to_string(++marker_)); }

 private:
  int marker_ = 0;
};

TEST_F(VaultTest, KeepsItemsUnderThePrefixHostKeyAndName) {
  vault->write("session", "s1");
  settle();
  EXPECT_EQ(store->items().at("velmo.127-0-0-1-54321.session"), "s1");
}

// The second read is answered from the cache, so the store is read only once.
TEST_F(VaultTest, AMissingItemIsCachedAsAbsent) {
  EXPECT_EQ(read("session"), std::nullopt);
  EXPECT_EQ(read("session"), std::nullopt);
  EXPECT_EQ(store->reads(), 1);
}

// A failed read returns absent but is not cached, so all three reads reach the store. The failure
// is logged only once, even though it happened twice.
TEST_F(VaultTest, AFailedReadGivesAbsentAndIsTriedAgainAndSaidOnce) {
  store->put("velmo.127-0-0-1-54321.session", "s1");
  store->setFailing(true);
  EXPECT_EQ(read("session"), std::nullopt);
  EXPECT_EQ(read("session"), std::nullopt);
  store->setFailing(false);
  EXPECT_EQ(read("session"), "s1");
  EXPECT_EQ(store->reads(), 3);
  EXPECT_EQ(log, std::vector<std::string>{"Secure session storage read failed (SecretServiceUnavailableError). "
                                          "This run keeps its session in memory."});
}

// While the store refuses, the written and then removed values still answer reads from memory,
// without any store read. The write failure is logged once. A new vault over the same store finds
// nothing, because the write never reached it.
TEST_F(VaultTest, WritesAndDeletesThatTheStoreRefusesStillHoldForTheRun) {
  store->setFailing(true);
  vault->write("session", "s1");
  EXPECT_EQ(read("session"), "s1");
  vault->remove("session");
  EXPECT_EQ(read("session"), std::nullopt);
  EXPECT_EQ(store->reads(), 0);
  settle();
  ASSERT_EQ(log.size(), 1U);
  EXPECT_EQ(log[0], "Secure session storage write failed (SecretStoreError). This run keeps its session in memory.");
  // After a restart the refused write is gone.
  store->setFailing(false);
  // Made without a log callback; only its read result matters here.
  auto restarted = SecureSecretVault::forTarget({"http://127.0.0.1:54321", "key", ""}, "velmo.", store, loop);
  EXPECT_EQ(*loop.await<std::optional<std::string>>([&](auto done) { restarted->read("session", done); }), std::nullopt);
}

// A read that started before a write, and was held in the store, completes with the written value
// rather than the stale "old".
TEST_F(VaultTest, AReadThatFinishesAfterAWriteDoesNotUndoIt) {
  store->put("velmo.127-0-0-1-54321.session", "old");
  store->holdReads(true);
  std::optional<std::optional<std::string>> first;
  vault->read("session", [&](std::optional<std::string> value) { first = value; });
  // Waits until the store is holding the read, so that the write happens while that read is in
  // flight.
  ASSERT_TRUE(store->waitUntil([&](const auto&) { return store->readsLocked() == 1; }));
  vault->write("session", "new");
  store->holdReads(false);
  ASSERT_TRUE(loop.runUntil([&] { return first.has_value(); }));
  EXPECT_EQ(*first, "new");
  EXPECT_EQ(read("session"), "new");
}

// Removing marks the item absent in the cache, so later reads never reach the store, even though
// the store still holds "s1".
TEST_F(VaultTest, AfterADeleteReadsDoNotAskTheStore) {
  store->put("velmo.127-0-0-1-54321.session", "s1");
  vault->remove("session");
  EXPECT_EQ(read("session"), std::nullopt);
  EXPECT_EQ(store->reads(), 0);
}

// Both stores ignore the key they are given. An item set under one key is read back under another,
// and removing under any key clears it. The secure store keeps its verifier under
// SecureSecretVault's prefix and host key with the fixed itemName.
TEST_F(VaultTest, VerifierStoresKeepOneVerifierWhateverTheKey) {
  SecureAuthAsyncStorage secure(vault);
  InMemoryAuthAsyncStorage memory;
  for (PkceVerifierStore* verifiers : std::initializer_list<PkceVerifierStore*>{&secure, &memory}) {
    verifiers->setItem("first-key", "verifier-1");
    EXPECT_EQ(*loop.await<std::optional<std::string>>([&](auto done) { verifiers->getItem("other-key", done); }),
              "verifier-1");
    verifiers->removeItem("third-key");
    EXPECT_EQ(*loop.await<std::optional<std::string>>([&](auto done) { verifiers->getItem("first-key", done); }),
              std::nullopt);
  }
  vault->write(SecureAuthAsyncStorage::itemName, "v2");
  settle();
  EXPECT_TRUE(store->items().contains("velmo.127-0-0-1-54321.pkce.supabase.auth.token-code-verifier"));
}

// Sets environment variables for one test and restores them after.
class EnvironmentGuard {
 public:
  // Only the first value seen for each name is saved, so repeated sets still restore the value
  // from before the test. A null value unsets the variable.
  void set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts every saved variable back, or unsets it if it had no value before the guard touched it.
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// With no bus address and an empty runtime directory, read, write and remove each throw
// SecretServiceUnavailableError.
TEST(SecretServiceStoreTest, FailsAtOnceWithoutADBusSession) {
  EnvironmentGuard environment;
  const auto emptyRuntimeDir = std::filesystem::temp_directory_path() / "velmo-no-bus";
  std::filesystem::create_directories(emptyRuntimeDir);
  environment.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
  environment.set("XDG_RUNTIME_DIR", emptyRuntimeDir.c_str());
  auto store = makeSecretServiceStore();
  EXPECT_THROW(store->read("velmo.test.session"), SecretServiceUnavailableError);
  EXPECT_THROW(store->write("velmo.test.session", "x"), SecretServiceUnavailableError);
  EXPECT_THROW(store->remove("velmo.test.session"), SecretServiceUnavailableError);
}

// Reading a provider that was never overridden throws NotImplementedError, and its message names
// the provider by debugName.
TEST(BackendProviderTest, ReadingItUnfilledFails) {
  BackendProvider provider;
  EXPECT_STREQ(BackendProvider::debugName, "backendProvider");
  try {
    provider.read();
    FAIL() << "read did not throw";
  } catch (const NotImplementedError& error) {
    EXPECT_STREQ(error.what(), "backendProvider must be overridden with a Backend.");
  }
}

using BackendFacadeTest = BackendTest;

// A session serialised under the session key before start is restored at start. Its token expires
// an hour after now, so it is not expired.
TEST_F(BackendFacadeTest, StartUpRestoresTheStoredSession) {
  AuthSession stored{fakeJwt("user-1", kNowSeconds + 3600), "refresh-1", kNowSeconds + 3600,
                     *parseAuthUser(userJson("user-1", "a@example.com"))};
  secrets->put(sessionKey(), serializeAuthSession(stored));
  Backend& facade = start();
  const auto token = facade.session().currentToken();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->userId, "user-1");
  EXPECT_FALSE(facade.session().tokenExpired());
}

// The facade is destroyed before the check, and the write is awaited because it may land later.
// The stored JSON keeps the user's id.
TEST_F(BackendFacadeTest, SignInPersistsTheSessionUnderTheBackendsKey) {
  start();
  signInAs(userJson("user-1"));
  backend.reset();
  ASSERT_TRUE(secrets->waitUntil([&](const auto& items) { return items.contains(sessionKey()); }));
  const json persisted = json::parse(secrets->items().at(sessionKey()));
  EXPECT_EQ(persisted["user"]["id"], "user-1");
}

// With the memory store, the first run is signed in, a restart is signed out, and the secret store
// stays empty.
TEST_F(BackendFacadeTest, AMemoryStoreWritesNothingAndARestartIsSignedOut) {
  start(BackendSessionStore::memory);
  signInAs(userJson("user-1"));
  EXPECT_TRUE(backend->session().currentToken());
  Backend& restarted = start(BackendSessionStore::memory);
  EXPECT_FALSE(restarted.session().currentToken());
  EXPECT_TRUE(secrets->items().empty());
}

using CurlHttpClientTest = BackendTest;

// A 200 ms limit on a route that never answers gives Kind::timeout, which isNetworkError also
// accepts. The last request field is the size cap, and nullopt sets none.
TEST_F(CurlHttpClientTest, ASlowReplyTimesOutAsANetworkError) {
  server.hang("GET", "/slow");
  auto reply = await<Outcome<HttpResponse>>([&](auto done) {
    http->send({"GET", server.url() + "/slow", {}, "", std::chrono::milliseconds(200), std::nullopt}, done);
  });
  ASSERT_FALSE(reply);
  EXPECT_TRUE(isNetworkError(reply.error()));
  try {
    std::rethrow_exception(reply.error());
  } catch (const HttpClientError& error) {
    EXPECT_EQ(error.kind(), HttpClientError::Kind::timeout);
  }
}

// A 4096-byte body fails tooLarge under a 1000-byte cap but passes under a cap of exactly 4096, so
// a body equal to the cap is allowed.
TEST_F(CurlHttpClientTest, ARepliesLargerThanTheLimitFail) {
  server.replyText("GET", "/big", 200, std::string(4096, 'x'), "application/octet-stream");
  auto capped = await<Outcome<HttpResponse>>([&](auto done) {
    http->send({"GET", server.url() + "/big", {}, "", std::chrono::seconds(5), std::size_t{1000}}, done);
  });
  ASSERT_FALSE(capped);
  try {
    std::rethrow_exception(capped.error());
  } catch (const HttpClientError& error) {
    EXPECT_EQ(error.kind(), HttpClientError::Kind::tooLarge);
  }
  auto whole = await<Outcome<HttpResponse>>([&](auto done) {
    http->send({"GET", server.url() + "/big", {}, "", std::chrono::seconds(5), std::size_t{4096}}, done);
  });
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->body.size(), 4096U);
}

// The kind of HttpClientError a reply failed with.
std::optional<HttpClientError::Kind> clientErrorKind(const Outcome<HttpResponse>& reply) {
  // A success has no kind, and exceptions of any other type also give none.
  if (reply) return std::nullopt;
  try {
    std::rethrow_exception(reply.error());
  } catch (const HttpClientError& error) {
    return error.kind();
  } catch (...) {
    return std::nullopt;
  }
}

// With stallLimit set, a reply that sends nothing ends as a timeout, even though the request's own
// limit is five minutes.
TEST_F(CurlHttpClientTest, AStalledReplyEndsAfterTheStallPeriodWhateverItsTimeOut) {
  server.hang("GET", "/stalled");
  HttpRequest request{"GET", server.url() + "/stalled", {}, "", std::chrono::minutes(5), std::nullopt};
  request.stallLimit = {1, std::chrono::seconds(1)};
  // The loop gives up after 10 s: a reply there can only come from the stall limit.
  auto reply = await<Outcome<HttpResponse>>([&](auto done) { http->send(request, done); });
  EXPECT_EQ(clientErrorKind(reply), HttpClientError::Kind::timeout);
  EXPECT_TRUE(isNetworkError(reply.error()));
}

// Cancelling aborts the held request. The same cancellation then refuses a later send before it
// reaches the server, which sees one request in all.
TEST_F(CurlHttpClientTest, CancellingAbortsRequestsInFlightAndRefusesLaterOnes) {
  server.holdReply("GET", "/held", 200, json::object());
  auto cancellation = std::make_shared<HttpCancellation>();
  HttpRequest request{"GET", server.url() + "/held", {}, "", std::chrono::minutes(5), std::nullopt};
  request.cancellation = cancellation;
  std::optional<Outcome<HttpResponse>> inFlight;
  http->send(request, [&](Outcome<HttpResponse> reply) { inFlight = std::move(reply); });
  ASSERT_TRUE(server.waitForHeldRequest());
  cancellation->cancel();
  ASSERT_TRUE(loop.runUntil([&] { return inFlight.has_value(); }));
  EXPECT_EQ(clientErrorKind(*inFlight), HttpClientError::Kind::aborted);
  EXPECT_TRUE(isNetworkError(inFlight->error()));

  auto later = await<Outcome<HttpResponse>>([&](auto done) { http->send(request, done); });
  EXPECT_EQ(clientErrorKind(later), HttpClientError::Kind::aborted);
  EXPECT_EQ(server.requestsTo("/held").size(), 1U);
}

// cancelInFlight aborts the group's request that had no cancellation of its own. The request
// carrying its own cancellation is left to finish, and a request sent after the cancel also
// completes once the server releases them.
TEST_F(CurlHttpClientTest, AGroupCancelsOnlyWhatWasSentBeforeAndLeavesOwnCancellationsAlone) {
  server.holdReply("GET", "/held", 200, json::object());
  auto group = std::make_shared<CancellableHttpClient>(http);
  const HttpRequest request{"GET", server.url() + "/held", {}, "", std::chrono::minutes(5), std::nullopt};
  HttpRequest ownRequest = request;
  ownRequest.cancellation = std::make_shared<HttpCancellation>();
  std::optional<Outcome<HttpResponse>> grouped, own, later;
  group->send(request, [&](Outcome<HttpResponse> reply) { grouped = std::move(reply); });
  group->send(ownRequest, [&](Outcome<HttpResponse> reply) { own = std::move(reply); });
  ASSERT_TRUE(server.waitForHeldRequest());
  group->cancelInFlight();
  ASSERT_TRUE(loop.runUntil([&] { return grouped.has_value(); }));
  EXPECT_EQ(clientErrorKind(*grouped), HttpClientError::Kind::aborted);

  group->send(request, [&](Outcome<HttpResponse> reply) { later = std::move(reply); });
  server.release();
  ASSERT_TRUE(loop.runUntil([&] { return own.has_value() && later.has_value(); }));
  ASSERT_TRUE(*own);
  EXPECT_EQ((*own)->status, 200);
  ASSERT_TRUE(*later);
  EXPECT_EQ((*later)->status, 200);
}

// The address, the bearer value, the token and the home-folder user are replaced with markers,
// while the UUID stays.
TEST(ScrubSensitiveTextTest, HidesAddressesTokensAndHomeDirectories) {
  const std::string token = fakeJwt("user-1", kNowSeconds);
  const std::string text = "user a.b+c@example.com sent Bearer abc123 and " + token +
                           ". Path /home/alice/x, id 123e4567-e89b-12d3-a456-426614174000.";
  EXPECT_EQ(scrubSensitiveText(text),
            "user [email] sent Bearer [token] and [token]. Path /home/[user]/x, id "
            "123e4567-e89b-12d3-a456-426614174000.");
}

// Covers Unix and Windows home paths, forward and back slashes, doubled backslashes and lower-case
// drive letters. A space after "/home/" or a missing separator after "C:" leaves the text as it
// was.
TEST(ScrubSensitiveTextTest, HidesTheUserOfEveryHomeFolderForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"/Users/alice/Library/x", "/Users/[user]/Library/x"},
      {R"(C:\Users\bob\AppData)", R"(C:\Users\[user]\AppData)"},
      {R"(D:\\Users\carol)", R"(D:\\Users\[user])"},
      {"c:/Users/dave/x and /home/erin", "c:/Users/[user]/x and /home/[user]"},
      {"/home/ alone", "/home/ alone"},
      {"C:Users\\x", "C:Users\\x"},
  };
  for (const auto& [text, scrubbed] : cases) EXPECT_EQ(scrubSensitiveText(text), scrubbed) << text;
}

// Covers accented local parts and domains, a percent-encoded @ (%40), the full-width at sign, and
// bearer in any case with extra spaces. An @ or %40 that does not sit between address parts is
// left unchanged.
TEST(ScrubSensitiveTextTest, HidesAddressesInEveryFormTheyAreWrittenIn) {
  const std::pair<std::string, std::string> cases[] = {
      {"from josé@example.com.", "from [email]."},
      {"to a@exämple.com", "to [email]"},
      {"user jörg.müller@example.com here", "user [email] here"},
      {"GET /invite?email=user%40example.com&x=1", "GET /invite?email=[email]&x=1"},
      {"GET /invite?email=user%40Example.org", "GET /invite?email=[email]"},
      {"wide form user\xEF\xBC\xA0" "example.com", "wide form [email]"},  // U+FF20
      {"authorization: bearer abc.def", "authorization: bearer [token]"},
      {"Authorization: BEARER  abc", "Authorization: BEARER  [token]"},
      {"Bearer x and bearer y", "Bearer [token] and bearer [token]"},
      {"an @ sign and 100%40 alone", "an @ sign and 100%40 alone"},
  };
  for (const auto& [text, scrubbed] : cases) EXPECT_EQ(scrubSensitiveText(text), scrubbed) << text;
}

}  // namespace
}  // namespace velmo::testing
