/*
 * Tests the pipeline that takes the oldest queued local transaction from the change source and
 * sends it through a scripted backend upload. From the reply, the pipeline decides whether the
 * transaction leaves the queue, which outcome it publishes, and whether it reports an error or
 * refreshes the session. The fixture joins a real synced test database and its change source to
 * the pipeline through an inline scheduler, so every uploadNext call has finished by the time it
 * returns. Published outcomes feed both a recorded list and the refused-change flag. A last test
 * checks how backend failure reasons map to client failure kinds.
 */
#include "velmo/sync_engine/change_upload_pipeline.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "synced_test_database.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

using Reason = BackendChangeUploadFailureReason;

// A fixed clock for the test database, so the values it writes do not depend on when the test
// runs.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

// Answers each batch with the next scripted reply: refused positions or a
// backend failure. Keeps what it was sent.
class ScriptedChangeUpload final : public BackendChangeUpload {
 public:
  // Records the batch and its key, then answers synchronously with the front scripted reply. Each
  // test must therefore script one reply per upload it expects, in order.
  void apply(std::vector<BackendChangeUploadEntry> entries, std::string idempotencyKey,
             Callback<ChangeUploadResult> done) override {
    batches.push_back(std::move(entries));
    keys.push_back(std::move(idempotencyKey));
    ChangeUploadResult reply = std::move(replies.front());
    replies.pop_front();
    done(std::move(reply));
  }
  std::deque<ChangeUploadResult> replies;
  // One entry per upload attempt, each kept in the order sent.
  std::vector<std::vector<BackendChangeUploadEntry>> batches;
  // Parallel to batches: keys[i] is the idempotency key sent with batches[i].
  std::vector<std::string> keys;
};

class ChangeUploadPipelineTest : public ::testing::Test {
 protected:
  ChangeUploadPipelineTest() {
    // The same inline scheduler fills both scheduler arguments, so all pipeline work runs inside
    // the calling test. The hooks publish each outcome into the subject and count session
    // refreshes.
    pipeline = ChangeUploadPipeline::create(
        sharedSource, storage, storage, std::make_shared<ClientChangeTransportAdapter>(upload),
        ChangeUploadPipeline::Hooks{[this](UploadOutcome outcome) { outcomes.emit(outcome); },
                                    [this] {
                                      ++refreshes;
                                      // Throwing lets a test check that a failing refresh still
                                      // ends in the authentication failure, not in the refresh's
                                      // own error.
                                      if (refreshFails) throw std::runtime_error("refresh failed");
                                    },
                                    reporter});
  }

  // A reply that applies the batch except at the listed entry positions; an empty list means every
  // entry was applied.
  void refuse(std::vector<int> positions) { upload.replies.emplace_back(std::move(positions)); }
  void fail(Reason reason) {
    // A rejected reason becomes a whole-batch rejection; every other reason becomes a transient
    // failure carrying it. Neither has a cause.
    upload.replies.emplace_back(std::unexpected(reason == Reason::rejected
                                                    ? BackendChangeUploadFailure::rejected(nullptr)
                                                    : BackendChangeUploadFailure::transient(reason, nullptr)));
  }
  // The value true means a batch was taken and settled, false that the queue was empty; an error
  // carries the client failure. If the callback has not run, the expectation fails and false is
  // returned.
  Outcome<bool> uploadNext() {
    std::optional<Outcome<bool>> result;
    pipeline->uploadNext([&](Outcome<bool> outcome) { result = std::move(outcome); });
    EXPECT_TRUE(result) << "the inline pipeline answers at once";
    return result.value_or(false);
  }
  // Rethrows the stored error to read it back; a permanent failure gives nullopt, and any other
  // exception type leaves the test.
  std::optional<TransientClientChangeReason> transientReason(const Outcome<bool>& result) {
    try {
      std::rethrow_exception(result.error());
    } catch (const ClientChangeFailure& failure) {
      return failure.isTransient() ? std::optional(failure.reason()) : std::nullopt;
    }
  }
  // The three changes form one queued transaction, so they travel as one batch, with the delete of
  // t1 third, at position 2.
  void writeThreeChangesInOneTransaction() {
    db->transaction([&] {
      testing::insertTask(*db, "t1", "One");
      testing::insertTask(*db, "t2", "Two");
      db->execute("DELETE FROM tasks WHERE id = 't1'");
    });
  }

  InlineScheduler storage;
  std::unique_ptr<LocalDatabase> db = testing::openSyncedTestDatabase(fixedInstant);
  // The pipeline shares ownership of the source, while `source` names the same object so tests can
  // read its pending count.
  std::shared_ptr<PowerSyncClientChangeSource> sharedSource = std::make_shared<PowerSyncClientChangeSource>(*db);
  PowerSyncClientChangeSource& source = *sharedSource;
  ScriptedChangeUpload upload;
  Subject<UploadOutcome> outcomes;
  std::vector<UploadOutcome> published;
  // Declared after the subject, since members are built in order; every published outcome is
  // appended here in order.
  Subscription recording = outcomes.observable().subscribe([this](const UploadOutcome& o) { published.push_back(o); });
  // In these tests it turns true after a refused outcome and false again after an applied one.
  RefusedChange refusedChange{outcomes.observable()};
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  int refreshes = 0;
  bool refreshFails = false;
  std::shared_ptr<ChangeUploadPipeline> pipeline;
};

TEST_F(ChangeUploadPipelineTest, AnEmptyQueuePublishesNothing) {
  // Success with false: nothing was queued, so no batch is sent and no outcome is published.
  const auto result = uploadNext();
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_TRUE(published.empty());
  EXPECT_TRUE(upload.batches.empty());
}

TEST_F(ChangeUploadPipelineTest, AnAppliedBatchLeavesTheQueue) {
  testing::insertTask(*db, "t1", "Pay rent");
  EXPECT_EQ(source.pendingCount(), 1);
  refuse({});
  const auto result = uploadNext();
  ASSERT_TRUE(result && *result);
  ASSERT_EQ(upload.batches.size(), 1u);
  EXPECT_EQ(upload.batches[0][0].table, "tasks");
  EXPECT_EQ(upload.batches[0][0].data.at("title"), "Pay rent");
  EXPECT_EQ(source.pendingCount(), 0);
  EXPECT_EQ(published, std::vector{UploadOutcome::applied});
  EXPECT_FALSE(refusedChange.value());
}

// Four changes in two transactions. Refusing positions 0 and 2 still completes the whole first
// transaction, so only t3 stays queued, while the flag rises until t3's batch is applied.
TEST_F(ChangeUploadPipelineTest, APartlyRefusedBatchIsCompletedAndRaisesTheFlagUntilABatchIsApplied) {
  writeThreeChangesInOneTransaction();
  testing::insertTask(*db, "t3", "Three");
  refuse({0, 2});
  ASSERT_TRUE(uploadNext());
  ASSERT_EQ(upload.batches[0].size(), 3u);
  EXPECT_EQ(upload.batches[0][2].operation, BackendChangeUploadOperation::del);
  EXPECT_EQ(source.pendingCount(), 1);
  EXPECT_EQ(published, std::vector{UploadOutcome::refused});
  EXPECT_TRUE(refusedChange.value());

  refuse({});
  ASSERT_TRUE(uploadNext());
  EXPECT_EQ(source.pendingCount(), 0);
  EXPECT_FALSE(refusedChange.value());
}

TEST_F(ChangeUploadPipelineTest, ABatchRefusedAsAWholeIsCompleted) {
  writeThreeChangesInOneTransaction();
  // A whole-batch rejection is not retried: the result is success with true and the transaction
  // leaves the queue, as with a partly refused batch.
  fail(Reason::rejected);
  const auto result = uploadNext();
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(source.pendingCount(), 0);
  EXPECT_EQ(published, std::vector{UploadOutcome::refused});
  EXPECT_TRUE(refusedChange.value());
}

TEST_F(ChangeUploadPipelineTest, TransientFailuresKeepTheBatchAndReportOncePerRunOfOneReason) {
  testing::insertTask(*db, "t1", "Pay rent");
  // Two offline failures, then two server ones; offline shows up to the client as a network
  // failure.
  fail(Reason::offline);
  fail(Reason::offline);
  fail(Reason::server);
  fail(Reason::server);
  for (auto expected : {TransientClientChangeReason::network, TransientClientChangeReason::network,
                        TransientClientChangeReason::server, TransientClientChangeReason::server}) {
    const auto result = uploadNext();
    ASSERT_FALSE(result);
    EXPECT_EQ(transientReason(result), expected);
    // Each transient failure leaves the change queued, so the next attempt sends the same
    // transaction again.
    EXPECT_EQ(source.pendingCount(), 1);
  }
  EXPECT_EQ(published, std::vector<UploadOutcome>(4, UploadOutcome::transientFailure));
  EXPECT_FALSE(refusedChange.value());
  // Every attempt names the same transaction, so a backend applies it once.
  ASSERT_FALSE(upload.keys[0].empty());
  EXPECT_EQ(std::set(upload.keys.begin(), upload.keys.end()).size(), 1u);
  // The network failures are expected and never reported; the first server one is.
  ASSERT_EQ(reporter->reports().size(), 1u);
  EXPECT_EQ(reporter->reports()[0].reason, "Uploading changes");

  // An applied batch ends the run: the next server failure is reported again.
  refuse({});
  // The applied batch empties the queue, so t2 below is a new transaction.
  ASSERT_TRUE(uploadNext());
  testing::insertTask(*db, "t2", "Again");
  fail(Reason::server);
  ASSERT_FALSE(uploadNext());
  EXPECT_EQ(reporter->reports().size(), 2u);
  EXPECT_NE(upload.keys.back(), upload.keys.front()) << "another transaction, another key";
}

TEST_F(ChangeUploadPipelineTest, AnAuthenticationFailureRefreshesTheSessionAndStillFails) {
  testing::insertTask(*db, "t1", "Pay rent");
  refreshFails = true;
  // Unauthenticated calls the refresh hook once; even though the hook throws, the result is the
  // transient authentication failure and the change stays queued.
  fail(Reason::unauthenticated);
  const auto result = uploadNext();
  ASSERT_FALSE(result);
  EXPECT_EQ(transientReason(result), TransientClientChangeReason::authentication);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(source.pendingCount(), 1);
}

TEST(ClientChangeFailureTest, BackendFailuresMapToTheirClientKinds) {
  using Client = TransientClientChangeReason;
  // Every backend reason with its expected client kind; nullopt marks the one permanent case,
  // rejected.
  const std::vector<std::pair<Reason, std::optional<Client>>> cases = {
      {Reason::offline, Client::network},       {Reason::rateLimited, Client::rateLimited},
      {Reason::unauthenticated, Client::authentication}, {Reason::server, Client::server},
      {Reason::unknown, Client::unknown},       {Reason::rejected, std::nullopt},
  };
  for (const auto& [backend, client] : cases) {
    const auto failure = toClientChangeFailure(backend == Reason::rejected
                                                   ? BackendChangeUploadFailure::rejected(nullptr)
                                                   : BackendChangeUploadFailure::transient(backend, nullptr));
    ASSERT_EQ(failure.isTransient(), client.has_value()) << toString(backend);
    if (client) {
      EXPECT_EQ(failure.reason(), *client);
    }
  }
  EXPECT_STREQ(ClientChangeFailure::transient(Client::network, nullptr).what(),
               "TransientClientChangeFailure(TransientClientChangeReason.network, cause: none)");
  EXPECT_STREQ(ClientChangeFailure::permanent(nullptr).what(), "PermanentClientChangeFailure(cause: none)");
  // Authentication failures count as expected, unknown ones do not.
  EXPECT_TRUE(ClientChangeFailure::transient(Client::authentication, nullptr).isExpected());
  EXPECT_FALSE(ClientChangeFailure::transient(Client::unknown, nullptr).isExpected());
}

}  // namespace
}  // namespace velmo
