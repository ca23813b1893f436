// The upload pipeline through the real backend client (libcurl on its worker
// thread) against a fake backend on 127.0.0.1.
#include <gtest/gtest.h>

#include "synced_test_database.h"
#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/backend/http_client.h"
#include "velmo/backend/secret_store.h"
#include "velmo/base/worker_thread.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/testing/fake_backend.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kApplyPath = "/rest/v1/rpc/apply_client_changes";

// Holds no secrets, so the backend starts with nothing stored and writes nothing.
class NoSecrets final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

class ChangeUploadOverHttpTest : public ::testing::Test {
 protected:
  // Builds a real backend whose HTTP client runs on loop and talks to the fake server; a failed
  // build stops SetUp through ASSERT_TRUE.
  void SetUp() override {
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = makeCurlHttpClient(loop);
    options.scheduler = &loop;
    options.secretStore = std::make_shared<NoSecrets>();
    options.reporter = reporter;
    options.log = [](std::string_view) {};
    options.requestTimeout = std::chrono::milliseconds(5000);
    auto built = loop.await<Outcome<std::shared_ptr<Backend>>>([&](auto done) {
      initializeBackend(options, {server.url(), "publishable-key", "http://127.0.0.1:1"}, done);
    });
    ASSERT_TRUE(built && *built);
    backend = **built;
    // Outcomes published by the pipeline are collected in published for the tests to check.
    pipeline = ChangeUploadPipeline::create(
        source, storage, loop, std::make_shared<ClientChangeTransportAdapter>(backend->changeUpload()),
        ChangeUploadPipeline::Hooks{[this](UploadOutcome outcome) { published.push_back(outcome); }, {}, reporter});
  }

  Outcome<bool> uploadNext() {
    // An empty result means the loop stopped waiting before the pipeline answered.
    auto result = loop.await<Outcome<bool>>([&](auto done) { pipeline->uploadNext(done); });
    if (!result) throw std::runtime_error("The upload did not finish in time.");
    return *result;
  }

  testing::WorkLoop loop;
  testing::FakeBackend server;
  InlineScheduler storage;
  // A fixed clock keeps timestamps written by the database the same on every run.
  std::unique_ptr<LocalDatabase> db =
      testing::openSyncedTestDatabase([] { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; });
  std::shared_ptr<PowerSyncClientChangeSource> source = std::make_shared<PowerSyncClientChangeSource>(*db);
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::shared_ptr<Backend> backend;
  std::shared_ptr<ChangeUploadPipeline> pipeline;
  std::vector<UploadOutcome> published;
};

TEST_F(ChangeUploadOverHttpTest, ALocalWriteIsSentAsOneBatchAndLeavesTheQueueWhenApplied) {
  server.reply("POST", kApplyPath, 200, json{{"applied", true}});
  // An insert and an update in one transaction leave two queued entries, which are sent together.
  db->transaction([&] {
    testing::insertTask(*db, "t1", "Pay rent");
    db->execute("UPDATE tasks SET title = 'Pay the rent' WHERE id = 't1'");
  });
  ASSERT_EQ(source->pendingCount(), 2);

  const auto result = uploadNext();
  ASSERT_TRUE(result && *result);
  const auto sent = server.requestsTo(kApplyPath);
  ASSERT_EQ(sent.size(), 1u);
  const auto changes = sent[0].json().at("changes");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].at("op"), "PUT");
  EXPECT_EQ(changes[0].at("data").at("title"), "Pay rent");
  // The update is sent as a PATCH carrying only the changed column.
  EXPECT_EQ(changes[1], (json{{"op", "PATCH"}, {"table", "tasks"}, {"id", "t1"}, {"data", {{"title", "Pay the rent"}}}}));
  EXPECT_EQ(source->pendingCount(), 0);
  EXPECT_EQ(published, std::vector{UploadOutcome::applied});
}

TEST_F(ChangeUploadOverHttpTest, AnUnreachableBackendKeepsTheBatchQueued) {
  // A 503 is treated as transient: the batch stays queued and the call reports failure.
  server.reply("POST", kApplyPath, 503, json{{"message", "try later"}});
  testing::insertTask(*db, "t1", "Pay rent");
  const auto result = uploadNext();
  ASSERT_FALSE(result);
  EXPECT_EQ(source->pendingCount(), 1);
  EXPECT_EQ(published, std::vector{UploadOutcome::transientFailure});
}

TEST_F(ChangeUploadOverHttpTest, RefusedPositionsPickTheirChanges) {
  // The reply refuses the change at position 1, the second insert.
  server.reply("POST", kApplyPath, 200, json{{"rejected", json::array({{{"index", 1}}})}});
  db->transaction([&] {
    testing::insertTask(*db, "t1", "One");
    testing::insertTask(*db, "t2", "Two");
  });
  const auto result = uploadNext();
  ASSERT_TRUE(result && *result);
  // A refused change still leaves the queue along with the applied one; the outcome records the
  // refusal.
  EXPECT_EQ(source->pendingCount(), 0);
  EXPECT_EQ(published, std::vector{UploadOutcome::refused});
}

}  // namespace
}  // namespace velmo
