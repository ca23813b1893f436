/*
 * Drives RemoteTaskAttachmentTransferWorker against a FakeBackend HTTP server. The server's
 * function route hands out upload and download tickets and confirmations, and its storage routes
 * take PUTs and serve stored bytes. Their status codes are switched per test through atomics that
 * the server threads read. Rows are seeded and read through a StorageFacade on a storage thread,
 * and callbacks come back on a WorkLoop that the test drives with runUntil and advanceBy.
 * RecordingDelays keeps every retry delay the worker asks of the application thread, and
 * PendingUploadsGate is checked on its own over a manual scheduler.
 */
#include <atomic>
#include <fstream>
#include <mutex>

#include "test_backend.h"
#include "transfer_fixture.h"
#include "velmo/attachment_transfers/transfer_worker.h"
#include "velmo/backend/backend.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/base/worker_thread.h"
#include "velmo/testing/fake_backend.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo::testing {
namespace {

using nlohmann::json;
using State = TaskAttachmentDeviceState;
using Reason = BackendAttachmentTransferFailureReason;

// The application thread, with the delays asked of it recorded.
class RecordingDelays final : public Scheduler {
 public:
  explicit RecordingDelays(WorkLoop& loop) : loop_(loop) {}
  void post(Work work) override { loop_.post(std::move(work)); }
  // The delay is kept as the Duration's tick count and the work is still passed on to the loop.
  // After waits of 2 and 4 seconds, the retry test reads 2000 and 4000, so these counts are
  // milliseconds.
  TimerId postAfter(Duration delay, Work work) override {
    delays.push_back(delay.count());
    return loop_.postAfter(delay, std::move(work));
  }
  void cancel(TimerId id) override { loop_.cancel(id); }
  std::vector<std::int64_t> delays;

 private:
  WorkLoop& loop_;
};

class TransferWorkerTest : public ::testing::Test {
 protected:
  // The worker is made after the backend because ports() reads the backend's transfers and session
  // clients.
  TransferWorkerTest() {
    backend = startTestBackend(loop, curl, {server.url(), "publishable-key", "http://127.0.0.1:1"});
    worker = std::make_unique<RemoteTaskAttachmentTransferWorker>(ports());
    seed([](TransferRowsSeed& s) { s.task(); });
    // Every function call posts an action in its JSON body. Upload and download requests get a
    // ticket pointing at this server's storage routes, and the upload ticket names its
    // Content-Type header. Any other action gets confirmed true, and a non-200 status swaps the
    // body for an error code.
    server.on("POST", "/functions/v1/attachment-transfers", [this](const FakeBackend::Request& in, httplib::Response& out) {
      const std::string action = in.json().value("action", "");
      out.status = functionStatus;
      json body = {{"confirmed", true}};
      if (action == "request_upload") {
        body = {{"method", "PUT"}, {"url", server.url() + "/storage/upload"}, {"expires_at", 1'900'000'000'000},
                {"headers", {{"Content-Type", "application/octet-stream"}}}};
      } else if (action == "request_download") {
        body = {{"method", "GET"}, {"url", server.url() + "/storage/download"}, {"expires_at", 1'900'000'000'000}};
      }
      if (functionStatus != 200) body = {{"code", "unavailable"}};
      out.set_content(body.dump(), "application/json");
    });
    server.on("PUT", "/storage/upload", [this](const FakeBackend::Request&, httplib::Response& out) { out.status = storageStatus; });
    // Locked because the test thread sets stored while the server thread serves it.
    server.on("GET", "/storage/download", [this](const FakeBackend::Request&, httplib::Response& out) {
      std::lock_guard lock(storedMutex);
      out.status = storageStatus;
      out.set_content(stored, "application/octet-stream");
    });
  }

  // Cancels the shared token, so requests still in flight see the cancel before the members are
  // destroyed.
  ~TransferWorkerTest() override { cancellation->cancel(); }

  // Runs write on the storage thread against the core's database and spins the loop until the
  // answer comes back, so the rows exist before the test goes on.
  void seed(std::function<void(TransferRowsSeed&)> write) {
    bool done = false;
    facade.run([write](LocalDataCore& core) {
      TransferRowsSeed seed{*core.database};
      write(seed);
      return true;
    }, std::function<void(AccountOutcome<bool>)>([&](AccountOutcome<bool> answer) {
      ASSERT_TRUE(answer.has_value());
      done = true;
    }));
    ASSERT_TRUE(loop.runUntil([&] { return done; }));
  }

  // A missing row comes back as a notLocal placeholder, so field checks fail instead of reading an
  // empty optional.
  TransferRowsSeed::FileRow row(int number) {
    std::optional<TransferRowsSeed::FileRow> found;
    bool done = false;
    facade.run([id = attachmentId(number)](LocalDataCore& core) { return TransferRowsSeed{*core.database}.fileRow(id); },
               std::function<void(AccountOutcome<std::optional<TransferRowsSeed::FileRow>>)>(
                   [&](auto answer) {
                     found = *answer;
                     done = true;
                   }));
    EXPECT_TRUE(loop.runUntil([&] { return done; }));
    return found.value_or(TransferRowsSeed::FileRow{State::notLocal, "no row"});
  }

  // Size and digest are taken from the content, which gives the worker what it checks a download
  // against.
  TaskAttachment attachment(int number, const std::string& content) {
    return TaskAttachment{.id = attachmentId(number), .taskId = kTask, .userId = kUser,
                          .byteSize = static_cast<std::int64_t>(content.size()), .sha256 = sha256Hex(content)};
  }

  // Hands the job a completion that stores its outcome, then drives the loop until an outcome
  // arrives.
  AccountOutcome<void> run(const std::function<void(Completion)>& job) {
    std::optional<AccountOutcome<void>> outcome;
    job([&](AccountOutcome<void> o) { outcome = std::move(o); });
    EXPECT_TRUE(loop.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(AccountOutcome<void>{});
  }


 public:
  // Public so the gate test outside this fixture can use it. Success and any exception other than
  // BackendAttachmentTransferFailure both give nullopt.
  static std::optional<Reason> reasonOf(const AccountOutcome<void>& outcome) {
    if (outcome) return std::nullopt;
    try {
      std::rethrow_exception(outcome.error());
    } catch (const BackendAttachmentTransferFailure& failure) {
      return failure.reason();
    } catch (...) {
      return std::nullopt;
    }
  }

 protected:
  WorkLoop loop;
  RecordingDelays application{loop};
  WorkerThread storageThread;
  WorkerThread fileThread;
  // Each test's core is an in-memory database on the storage thread, scoped to kUser.
  StorageFacade<LocalDataCore> facade{storageThread, loop, [this] {
                                        return openLocalDataCore(":memory:", storageThread, LocalTaskScope{kUser, kUser},
                                                                 fixedClocks());
                                      }};
  FakeBackend server;
  std::shared_ptr<HttpClient> curl = makeCurlHttpClient(loop);
  std::shared_ptr<Backend> backend;
  TempDirectory root;
  std::shared_ptr<ManagedAttachmentFiles> files = std::make_shared<ManagedAttachmentFiles>(root.path(), kUser);
  // Shared by the transport, the gate and the worker, so one cancel reaches all of them.
  std::shared_ptr<HttpCancellation> cancellation = std::make_shared<HttpCancellation>();
  // Holds the reason text of each failure the worker reports.
  std::vector<std::string> reports;
  // Read by the server's threads.
  std::atomic<int> functionStatus = 200;
  std::atomic<int> storageStatus = 200;
  std::mutex storedMutex;
  std::string stored;

  void setStored(std::string bytes) {
    std::lock_guard lock(storedMutex);
    stored = std::move(bytes);
  }

  std::unique_ptr<RemoteTaskAttachmentTransferWorker> worker;

  // The gate's pending count always answers 0, so it finds no uploads queued. The report callback
  // keeps only the reason text.
  TransferWorkerPorts ports() {
    return TransferWorkerPorts{
      .transfers = &backend->attachmentTransfers(),
      .session = &backend->session(),
      .transport = std::make_shared<HttpTaskAttachmentFileTransport>(curl, cancellation),
      .store = std::make_shared<FacadeTransferStore>(facade, kUser, [] { return fixedNow(); }),
      .gate = std::make_shared<PendingUploadsGate>(
          [](auto answer) { answer(std::int64_t{0}); }, [] { return fixedNow(); }, loop, cancellation),
      .files = files,
      .application = &application,
      .fileThread = &fileThread,
      .cancellation = cancellation,
      .report = [this](std::exception_ptr, std::string_view reason, const TaskAttachment&) {
        reports.emplace_back(reason);
      }};
  }
};

// The 300,000 bytes go up in one PUT whose headers carry the ticket's Content-Type, with no
// Authorization or apikey reaching storage. The upload is then confirmed through the function, and
// the row turns local.
TEST_F(TransferWorkerTest, UploadStreamsTheFileWithTheTicketHeadersOnlyThenConfirms) {
  const std::string content(300'000, 'x');
  seed([&](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), content);
    s.file(attachmentId(1), State::pendingUpload);
  });
  files->write(attachment(1, content), content);

  EXPECT_TRUE(run([&](Completion done) { worker->upload(attachment(1, content), done); }));
  const auto puts = server.requestsTo("/storage/upload");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].body, content);
  EXPECT_EQ(puts[0].header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(puts[0].header("Authorization"), "");
  EXPECT_EQ(puts[0].header("apikey"), "");
  EXPECT_EQ(server.requestsTo("/functions/v1/attachment-transfers").back().json()["action"], "confirm_upload");
  EXPECT_EQ(row(1).state, State::local);

  // Already local: nothing more is sent.
  EXPECT_TRUE(run([&](Completion done) { worker->upload(attachment(1, content), done); }));
  EXPECT_EQ(server.requestsTo("/storage/upload").size(), 1u);
}

// In each case every attempt fails: after two retries spaced 2 and then 4 seconds apart, the
// upload fails, and its row stores the case's code with retryCount 1, one count for the whole
// upload. Only the function's 503 is reported; the storage 403 and 429 are not. Each case uses a
// new attachment number and clears the delays and reports first, so cases never see each other's
// rows.
TEST_F(TransferWorkerTest, PassingFailuresRetryAfterTwoAndFourSecondsThenAreStored) {
  struct Case {
    int functionStatus;
    int storageStatus;
    std::string code;
    bool reported;
  };
  const std::vector<Case> cases = {{503, 200, "server", true}, {200, 403, "ticket_expired", false}, {200, 429, "rate_limited", false}};
  int number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    functionStatus = c.functionStatus;
    storageStatus = c.storageStatus;
    application.delays.clear();
    reports.clear();
    seed([&](TransferRowsSeed& s) {
      s.attachment(attachmentId(number), "content " + c.code);
      s.file(attachmentId(number), State::pendingUpload);
    });
    files->write(attachment(number, "content " + c.code), "content " + c.code);
    std::optional<AccountOutcome<void>> outcome;
    worker->upload(attachment(number, "content " + c.code), [&](AccountOutcome<void> o) { outcome = o; });
    // The first failure schedules a 2-second retry. Advancing the loop by that much runs the next
    // attempt, whose failure schedules a 4-second retry.
    ASSERT_TRUE(loop.runUntil([&] { return application.delays.size() == 1; }));
    loop.advanceBy(std::chrono::seconds(2));
    ASSERT_TRUE(loop.runUntil([&] { return application.delays.size() == 2; }));
    loop.advanceBy(std::chrono::seconds(4));
    ASSERT_TRUE(loop.runUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(application.delays, (std::vector<std::int64_t>{2000, 4000}));
    EXPECT_FALSE(*outcome);
    const auto failed = row(number);
    EXPECT_EQ(failed.state, State::uploadFailed);
    EXPECT_EQ(failed.errorCode, c.code);
    EXPECT_EQ(failed.retryCount, 1);
    EXPECT_EQ(reports, c.reported ? std::vector<std::string>{"Uploading an attachment"} : std::vector<std::string>{});
    ++number;
  }
}

// With no managed file, the upload fails as notFound before any request is sent. It stores
// file_missing with one retry counted and is not reported.
TEST_F(TransferWorkerTest, AMissingFileIsStoredAndNeverSent) {
  seed([](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), "gone");
    s.file(attachmentId(1), State::pendingUpload);
  });
  const auto outcome = run([&](Completion done) { worker->upload(attachment(1, "gone"), done); });
  EXPECT_EQ(reasonOf(outcome), Reason::notFound);
  EXPECT_EQ(row(1).errorCode, "file_missing");
  EXPECT_EQ(row(1).retryCount, 1);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(TransferWorkerTest, DownloadsAreCheckedByTheirDigestBeforeTheyAreWritten) {
  const std::string content = "downloaded bytes";
  setStored(content);
  auto upperCase = attachment(1, content);
  // A digest turned to upper case still matches the downloaded bytes, so the comparison ignores
  // case.
  std::ranges::transform(upperCase.sha256, upperCase.sha256.begin(), [](unsigned char c) { return std::toupper(c); });
  seed([&](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), content);
    s.attachment(attachmentId(2), "downloaded bytez");
  });
  EXPECT_TRUE(run([&](Completion done) { worker->download(upperCase, done); }));
  std::ifstream in(files->fileOf(upperCase), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
  EXPECT_EQ(row(1).state, State::local);

  // Attachment 2 expects the digest of "downloaded bytez", but the server sends "downloaded
  // bytes". The download fails as malformed, stores checksum_mismatch and writes no file.
  const auto mismatch = run([&](Completion done) { worker->download(attachment(2, "downloaded bytez"), done); });
  EXPECT_EQ(reasonOf(mismatch), Reason::malformed);
  EXPECT_EQ(row(2).state, State::downloadFailed);
  EXPECT_EQ(row(2).errorCode, "checksum_mismatch");
  EXPECT_FALSE(files->exists(attachment(2, "")));

  // Present already: marked local without asking the backend.
  const auto asked = server.requests().size();
  files->write(attachment(2, ""), "downloaded bytez");
  EXPECT_TRUE(run([&](Completion done) { worker->download(attachment(2, "downloaded bytez"), done); }));
  EXPECT_EQ(server.requests().size(), asked);
  EXPECT_EQ(row(2).state, State::local);
}

TEST_F(TransferWorkerTest, ACancelEndsAStalledUploadAtOnceAndLeavesItsRowForTheNextStart) {
  // The PUT hangs on the server, so only the cancel can end this upload.
  server.hang("PUT", "/storage/upload");
  seed([](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), "stalled");
    s.file(attachmentId(1), State::pendingUpload);
  });
  files->write(attachment(1, "stalled"), "stalled");
  std::optional<AccountOutcome<void>> outcome;
  worker->upload(attachment(1, "stalled"), [&](AccountOutcome<void> o) { outcome = o; });
  // The server records the request on its own thread: no posted work tells the loop.
  const auto uploadArrived = [&] { return server.requestsTo("/storage/upload").size() == 1; };
  // Runs the loop for up to ten one-second turns, checking after each.
  for (int second = 0; second < 10 && !uploadArrived(); ++second) loop.runUntil(uploadArrived, std::chrono::seconds(1));
  ASSERT_TRUE(uploadArrived());
  // The upload fails within three seconds of the cancel, and the row stays uploading with no error
  // code, so a cancel is not stored as a failure.
  cancellation->cancel();
  ASSERT_TRUE(loop.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(3)));
  EXPECT_FALSE(*outcome);
  EXPECT_EQ(row(1).state, State::uploading);
  EXPECT_EQ(row(1).errorCode, std::nullopt);
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

TEST_F(TransferWorkerTest, ARefusedSessionThatCannotBeRenewedIsStoredAtOnceUnreported) {
  // A 401 from the function is stored as not_authorized at once: no retry delay is scheduled and
  // nothing is reported.
  functionStatus = 401;
  seed([](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), "secret");
    s.file(attachmentId(1), State::pendingUpload);
  });
  files->write(attachment(1, "secret"), "secret");
  const auto outcome = run([&](Completion done) { worker->upload(attachment(1, "secret"), done); });
  EXPECT_EQ(reasonOf(outcome), Reason::unauthenticated);
  EXPECT_EQ(row(1).errorCode, "not_authorized");
  EXPECT_TRUE(application.delays.empty());
  EXPECT_TRUE(reports.empty());
}

// The gate's clock follows the manual scheduler, so advancing the scheduler moves time and timers
// together. With two uploads pending, the gate stays closed for 5 seconds; once the count reads 0,
// it opens within 250 ms. A count stuck at 1 fails it as offline by 30,250 ms, and a cancel ends a
// wait with TaskAttachmentTransferCancelled.
TEST(PendingUploadsGateTest, WaitsForTheQueueGivesUpAfterThirtySecondsAndEndsOnACancel) {
  ManualScheduler scheduler;
  const Instant start = fixedNow();
  const UtcClock clock = [&] { return start + scheduler.elapsed(); };
  std::int64_t pending = 2;
  auto cancellation = std::make_shared<HttpCancellation>();
  auto gate = std::make_shared<PendingUploadsGate>([&](auto answer) { answer(pending); }, clock, scheduler, cancellation);

  std::optional<AccountOutcome<void>> opened;
  gate->waitForTaskSync([&](AccountOutcome<void> o) { opened = o; });
  scheduler.advanceBy(std::chrono::seconds(5));
  EXPECT_FALSE(opened);
  pending = 0;
  // 250 ms after the count drops is enough time for the gate to notice and open.
  scheduler.advanceBy(std::chrono::milliseconds(250));
  ASSERT_TRUE(opened);
  EXPECT_TRUE(*opened);

  pending = 1;
  std::optional<AccountOutcome<void>> timedOut;
  gate->waitForTaskSync([&](AccountOutcome<void> o) { timedOut = o; });
  scheduler.advanceBy(std::chrono::milliseconds(30'250));
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(TransferWorkerTest::reasonOf(*timedOut), Reason::offline);

  std::optional<AccountOutcome<void>> cancelled;
  gate->waitForTaskSync([&](AccountOutcome<void> o) { cancelled = o; });
  cancellation->cancel();
  // runPending lets the scheduled work run and see the cancel.
  scheduler.runPending();
  ASSERT_TRUE(cancelled);
  EXPECT_THROW(std::rethrow_exception(cancelled->error()), TaskAttachmentTransferCancelled);
}

}  // namespace
}  // namespace velmo::testing
