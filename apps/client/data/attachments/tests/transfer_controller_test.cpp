/*
 * Drives the transfer controller and coordinator against an in-memory local database and a
 * recording runner, so each test decides when jobs end. Rows are seeded through the storage
 * facade. Queued application work runs only on ui.runPending(), and that is when the controller
 * sees row changes and dispatches jobs. The tests cover the two-job limit, which rows get which
 * job, the merging of retries, resuming failed uploads by code, and stopping.
 */
#include "transfer_fixture.h"
#include "velmo/attachment_transfers/transfer_controller.h"
#include "velmo/base/errors.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/base/worker_thread.h"
#include "velmo/testing/temp_directory.h"

namespace velmo::testing {
namespace {

using State = TaskAttachmentDeviceState;
using Code = TaskAttachmentTransferErrorCode;

// The worker's jobs, held until the test ends them.
class RecordingRunner final : public TransferJobRunner {
 public:
  struct Job {
    std::string operation;
    std::string id;
    Completion done;
  };
  void upload(const TaskAttachment& a, Completion done) override { jobs.push_back({"upload", a.id, std::move(done)}); }
  void download(const TaskAttachment& a, Completion done) override {
    jobs.push_back({"download", a.id, std::move(done)});
  }
  void remove(const TaskAttachment& a, Completion done) override { jobs.push_back({"delete", a.id, std::move(done)}); }

  // Names each job by its operation and the last two characters of its id. For example, an upload
  // of attachmentId(1) becomes "upload:01".
  std::vector<std::string> started() const {
    std::vector<std::string> names;
    for (const auto& job : jobs) names.push_back(job.operation + ":" + job.id.substr(job.id.size() - 2));
    return names;
  }
  // Clearing the stored completion makes a second finish of the same job a no-op.
  void finish(std::size_t index, AccountOutcome<void> outcome = {}) {
    if (auto done = std::exchange(jobs.at(index).done, nullptr)) done(std::move(outcome));
  }

  std::vector<Job> jobs;
};

// Returns an empty string on success, and otherwise the message of the rethrown std::exception.
std::string errorText(const AccountOutcome<void>& outcome) {
  if (outcome) return "";
  try {
    std::rethrow_exception(outcome.error());
  } catch (const std::exception& error) {
    return error.what();
  }
}

class TransferControllerTest : public ::testing::Test {
 protected:
  // Seeds the task row that every seeded attachment belongs to. The empty callback discards the
  // outcome.
  TransferControllerTest() {
    facade.run([](LocalDataCore& core) {
      TransferRowsSeed(*core.database).task();
      return true;
    }, std::function<void(AccountOutcome<bool>)>());
  }

  // Runs the row writes, then drains the ui queue so the controller reacts before the test checks
  // anything.
  void seed(const std::function<void(TransferRowsSeed&)>& write) {
    facade.run([write](LocalDataCore& core) {
      TransferRowsSeed seed{*core.database};
      write(seed);
      return true;
    }, std::function<void(AccountOutcome<bool>)>());
    ui.runPending();
  }

  TaskAttachment attachmentOf(int number) { return TaskAttachment{.id = attachmentId(number), .taskId = kTask, .userId = kUser}; }

  void putFile(int number) { files->write(attachmentOf(number), "bytes"); }

  // Passing false builds a controller that starts no jobs.
  std::shared_ptr<TaskAttachmentTransferController> makeController(bool backendConfigured = true) {
    auto made = std::make_shared<TaskAttachmentTransferController>(TaskAttachmentTransferController::Inputs{
        .coordinator = coordinator,
        .store = store,
        .files = std::make_shared<ManagedFileChecks>(files, inlineFiles, ui),
        .cancellation = cancellation,
        .sessionBecameValid = [this] { return sessionValid.observable(); },
        .backendConfigured = backendConfigured});
    return made;
  }

  ManualScheduler ui;
  // Storage and file work run immediately. Only ui is queued.
  InlineScheduler storage;
  InlineScheduler inlineFiles;
  StorageFacade<LocalDataCore> facade{storage, ui, [this] {
                                        return openLocalDataCore(":memory:", storage, LocalTaskScope{kUser, kUser},
                                                                 fixedClocks());
                                      }};
  TempDirectory root;
  std::shared_ptr<ManagedAttachmentFiles> files = std::make_shared<ManagedAttachmentFiles>(root.path(), kUser);
  std::shared_ptr<FacadeTransferStore> store = std::make_shared<FacadeTransferStore>(facade, kUser, [] { return fixedNow(); });
  std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
  std::shared_ptr<TaskAttachmentTransferCoordinator> coordinator =
      std::make_shared<TaskAttachmentTransferCoordinator>(runner);
  // Shared with the controller. The tests expect stop() to cancel it.
  std::shared_ptr<HttpCancellation> cancellation = std::make_shared<HttpCancellation>();
  // Emitting on this subject tells the controller that the session became valid.
  Subject<bool> sessionValid;
  std::shared_ptr<TaskAttachmentTransferController> controller = makeController();
};

TEST_F(TransferControllerTest, RunsTwoJobsAtATimeInArrivalOrder) {
  std::vector<TransferCompletion> completions;
  // Five uploads are queued, and only the first two start.
  for (int i = 1; i <= 5; ++i) completions.push_back(coordinator->enqueueUpload(attachmentOf(i)));
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01", "upload:02"}));

  // Ending the second job first frees a slot, which the third job takes.
  runner->finish(1);
  EXPECT_TRUE(completions[1].finished());
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01", "upload:02", "upload:03"}));
  // A failure frees a slot too. A then added after the failure still hears it.
  runner->finish(0, std::unexpected(std::make_exception_ptr(StateError("boom"))));
  EXPECT_EQ(runner->jobs.size(), 4u);
  EXPECT_EQ(runner->jobs[3].id, attachmentId(4));
  std::string failure;
  completions[0].then([&](AccountOutcome<void> outcome) { failure = errorText(outcome); });
  EXPECT_EQ(failure, "boom");
}

TEST_F(TransferControllerTest, DispatchesWatchedRowsOnceAndOnlyWhenTheyChange) {
  seed([](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), "a");
    s.attachment(attachmentId(2), "b");
    s.attachment(attachmentId(3), "c");
    s.attachment(attachmentId(4), "d");
    // A pending upload gets an upload job, a deleted row a delete job, and the local row none.
    s.file(attachmentId(1), State::pendingUpload);
    s.file(attachmentId(2), State::deleted);
    s.file(attachmentId(3), State::downloading);
    s.file(attachmentId(4), State::local);
  });
  putFile(3);
  controller->start();
  ui.runPending();
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01", "delete:02"}));
  // Three rows count as dispatched, while only two jobs have started.
  EXPECT_EQ(controller->lastDispatchCount(), 3u);

  // The upload begins (its row now uploading) and another row changes: the
  // uploading row's work is in flight, so nothing new is queued for it.
  seed([](TransferRowsSeed& s) {
    s.db.execute("UPDATE attachment_files SET device_state = 'uploading' WHERE attachment_id = ?", {attachmentId(1)});
  });
  EXPECT_EQ(runner->jobs.size(), 2u);
  // A change to a task row alone queues nothing.
  seed([](TransferRowsSeed& s) { s.db.execute("UPDATE tasks SET title = 'Renamed'"); });
  seed([](TransferRowsSeed& s) { s.file(attachmentId(5), State::pendingUpload); });
  EXPECT_EQ(controller->lastDispatchCount(), 0u);  // the file row has no attachment row yet
  EXPECT_EQ(runner->jobs.size(), 2u);
}

TEST_F(TransferControllerTest, TwoRetriesOfAFailedUploadQueueOneJob) {
  seed([](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), "a");
    s.file(attachmentId(1), State::uploadFailed, Code::conflict);
  });
  // Two retries of one row share a completion and produce a single job.
  const auto first = controller->retry(attachmentOf(1));
  const auto second = controller->retry(attachmentOf(1));
  EXPECT_TRUE(first.sameAs(second));
  ui.runPending();
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01"}));
  int heard = 0;
  // The listener adds 1 on success and 100 on failure, so a total of 1 shows exactly one success.
  first.then([&](AccountOutcome<void> outcome) { heard += outcome ? 1 : 100; });
  runner->finish(0);
  EXPECT_EQ(heard, 1);

  // A retry of a row that is not a failed upload makes the file local.
  controller->retry(attachmentOf(2));
  ui.runPending();
  // Attachment 2 has no rows seeded, yet the retry still queues a download.
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01", "download:02"}));
}

// The error code decides when a failed upload resumes. A server failure resumes at once,
// notAuthorized after the session becomes valid, and unclaimed after resumeClaimed. A conflict
// does not resume, and neither does a row whose file is gone.
TEST_F(TransferControllerTest, ResumesHeldUploadsByTheirCodeAndFile) {
  seed([](TransferRowsSeed& s) {
    for (int i = 1; i <= 5; ++i) s.attachment(attachmentId(i), std::string(1, static_cast<char>('a' + i)));
    s.file(attachmentId(1), State::uploadFailed, Code::server);
    s.file(attachmentId(2), State::uploadFailed, Code::conflict);
    s.file(attachmentId(3), State::uploadFailed, Code::network);
    s.file(attachmentId(4), State::uploadFailed, Code::notAuthorized);
    s.file(attachmentId(5), State::uploadFailed, Code::unclaimed);
  });
  for (int i = 1; i <= 5; ++i) {
    if (i != 3) putFile(i);  // the network failure's file is gone
  }
  controller->start();
  bool resumed = false;
  controller->resumeInterruptedTransfers([&](AccountOutcome<void> outcome) { resumed = outcome.has_value(); });
  ui.runPending();
  EXPECT_TRUE(resumed);
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01"}));

  sessionValid.emit(true);
  ui.runPending();
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01", "upload:04"}));

  controller->resumeClaimed([](AccountOutcome<void>) {});
  ui.runPending();
  // upload:05 starts only after upload:01 ends, because two jobs are already running.
  runner->finish(0);
  EXPECT_EQ(runner->started(), (std::vector<std::string>{"upload:01", "upload:04", "upload:05"}));
}

// Stopping fails the three queued jobs with a disposal error. Its own completion waits for both
// running jobs, whatever their outcome.
TEST_F(TransferControllerTest, CancelAllFailsTheQueuedAndWaitsForTheRunning) {
  std::vector<TransferCompletion> uploads;
  seed([](TransferRowsSeed& s) {
    for (int i = 1; i <= 5; ++i) {
      s.attachment(attachmentId(i), std::string(1, static_cast<char>('a' + i)));
      s.file(attachmentId(i), State::uploadFailed, Code::conflict);
    }
  });
  for (int i = 1; i <= 5; ++i) uploads.push_back(controller->retry(attachmentOf(i)));
  ui.runPending();
  ASSERT_EQ(runner->jobs.size(), 2u);

  const auto stop = controller->stop();
  EXPECT_TRUE(cancellation->cancelled());
  for (int i = 2; i < 5; ++i) {
    std::string text;
    uploads[static_cast<std::size_t>(i)].then([&](AccountOutcome<void> outcome) { text = errorText(outcome); });
    EXPECT_EQ(text, "Attachment transfer coordinator disposed.");
  }
  EXPECT_FALSE(stop.finished());
  runner->finish(0, std::unexpected(std::make_exception_ptr(StateError("cancelled"))));
  EXPECT_FALSE(stop.finished());
  runner->finish(1);
  EXPECT_TRUE(stop.finished());
  // A second stop returns the same completion.
  EXPECT_TRUE(controller->stop().sameAs(stop));

  // Stopped for good.
  EXPECT_TRUE(controller->ensureLocal(attachmentOf(9)).finished());
  controller->retry(attachmentOf(1));
  controller->start();
  seed([](TransferRowsSeed& s) { s.file(attachmentId(9), State::pendingUpload); });
  EXPECT_EQ(runner->jobs.size(), 2u);
}

// Without a backend, ensureLocal succeeds when the file is present and fails as offline when it is
// not.
TEST_F(TransferControllerTest, WithoutABackendNothingStartsAndAMissingFileIsOffline) {
  controller = makeController(false);
  seed([](TransferRowsSeed& s) {
    s.attachment(attachmentId(1), "a");
    s.file(attachmentId(1), State::pendingUpload);
  });
  controller->start();
  ui.runPending();
  EXPECT_TRUE(runner->jobs.empty());

  AccountOutcome<void> outcome;
  controller->ensureLocal(attachmentOf(1)).then([&](AccountOutcome<void> o) { outcome = o; });
  ui.runPending();
  ASSERT_FALSE(outcome);
  try {
    std::rethrow_exception(outcome.error());
  } catch (const BackendAttachmentTransferFailure& failure) {
    EXPECT_EQ(failure.reason(), BackendAttachmentTransferFailureReason::offline);
  }

  putFile(1);
  bool present = false;
  controller->ensureLocal(attachmentOf(1)).then([&](AccountOutcome<void> o) { present = o.has_value(); });
  ui.runPending();
  EXPECT_TRUE(present);
}

}  // namespace
}  // namespace velmo::testing
