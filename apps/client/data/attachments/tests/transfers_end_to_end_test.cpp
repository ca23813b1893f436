/*
 * Runs a whole transfer through LocalBackendTest's local backend. An account is confirmed and
 * signed in, and an attachment row is applied on the server as the sync would send it. The first
 * device uploads its managed file, the second fetches it with ensureLocal, and its bytes and state
 * are then checked. Each Device has its own in-memory database on its own storage thread and its
 * own temporary root. Both share the loop, the file thread, the HTTP client and the signed-in
 * backend.
 */
#include <fstream>

#include "local_backend_fixture.h"
#include "test_backend.h"
#include "transfer_fixture.h"
#include "velmo/attachment_transfers/account_transfers.h"
#include "velmo/backend/backend.h"
#include "velmo/base/worker_thread.h"
#include "velmo/testing/work_loop.h"

namespace velmo::testing {
namespace {

using nlohmann::json;
using State = TaskAttachmentDeviceState;

// One device: its own database on a storage thread and its own managed files.
struct Device {
  // The opener reads userId when it is called, not when the facade is built, and startTransfers
  // fills userId in.
  explicit Device(WorkLoop& loop)
      : facade(storage, loop, [this] {
          return openLocalDataCore(":memory:", storage, LocalTaskScope{userId, userId}, fixedClocks());
        }) {}

  std::string userId;
  WorkerThread storage;
  TempDirectory root;
  StorageFacade<LocalDataCore> facade;
  // Set by startTransfers; TearDown skips any device without it.
  std::shared_ptr<TaskAttachmentTransferController> transfers;
};

// Attached on one device, uploaded through the local backend's tickets and
// storage, then fetched on another device when it is needed there.
class TransfersEndToEndTest : public LocalBackendTest {
 protected:
  // The service URL is given for both of the backend's URLs, and sign-in must succeed with a
  // session before any test body runs.
  void SetUp() override {
    const json session = confirmedAccount("ada@example.com");
    userId = session["user"]["id"];
    token = session["access_token"];
    backend = startTestBackend(loop, curl, {service->url(), service->publishableKey(), service->url()});
    const auto signedIn = loop.await<AuthResult<std::optional<BackendAuthSession>>>(
        [&](auto done) { backend->auth().signIn("ada@example.com", "correct horse", done); });
    ASSERT_TRUE(signedIn && *signedIn);
  }

  // Runs work on the device's storage thread and spins the loop until it answers; the outcome
  // itself is not checked.
  void seed(Device& device, const std::function<void(TransferRowsSeed&)>& write) {
    bool done = false;
    device.facade.run([write](LocalDataCore& core) {
      TransferRowsSeed seed{*core.database};
      write(seed);
      return true;
    }, std::function<void(AccountOutcome<bool>)>([&](AccountOutcome<bool>) { done = true; }));
    ASSERT_TRUE(loop.runUntil([&] { return done; }));
  }

  // Gives nullopt when the device has no file row for this user.
  std::optional<State> stateOn(Device& device, const std::string& id) {
    std::optional<State> state;
    bool done = false;
    device.facade.run([this, id](LocalDataCore& core) {
      auto row = TransferRowsSeed{*core.database}.fileRow(id, userId);
      return row ? std::optional(row->state) : std::nullopt;
    }, std::function<void(AccountOutcome<std::optional<State>>)>([&](auto answer) {
      state = *answer;
      done = true;
    }));
    EXPECT_TRUE(loop.runUntil([&] { return done; }));
    return state;
  }

  // Sets the device's user before the controller is made. The pending count always answers 0, so
  // the gate finds no uploads queued.
  void startTransfers(Device& device) {
    device.userId = userId;
    device.transfers = makeAccountTransfers(AccountTransferInputs{
        .facade = &device.facade,
        .transfers = &backend->attachmentTransfers(),
        .session = &backend->session(),
        .storageClient = curl,
        .application = &loop,
        .fileThread = &files,
        .storageRoot = device.root.path(),
        .userId = userId,
        .clock = [] { return fixedNow(); },
        .pendingCount = [](auto answer) { answer(std::int64_t{0}); }});
  }

  // Cancels each started controller and waits for its answer while the loop and threads still run.
  void TearDown() override {
    for (Device* device : {&first, &second}) {
      if (!device->transfers) continue;
      bool stopped = false;
      device->transfers->cancelAll([&](AccountOutcome<void>) { stopped = true; });
      EXPECT_TRUE(loop.runUntil([&] { return stopped; }));
    }
  }

  WorkLoop loop;
  WorkerThread files;
  std::shared_ptr<HttpClient> curl = makeCurlHttpClient(loop);
  std::shared_ptr<Backend> backend;
  std::string userId;
  std::string token;
  Device first{loop};
  Device second{loop};
};

TEST_F(TransfersEndToEndTest, AFileAttachedOnOneDeviceIsFetchedAndCheckedOnAnother) {
  const std::string content = "Minutes of the launch meeting\n";
  const std::string id = attachmentId(7);
  const TaskAttachment attachment{.id = id, .taskId = kTask, .userId = userId, .filename = "minutes.txt",
                                  .mimeType = "text/plain", .byteSize = static_cast<std::int64_t>(content.size()),
                                  .sha256 = sha256Hex(content)};
  // The attachment's rows as the sync would have sent them.
  const json row = {{"op", "PUT"}, {"table", "task_attachments"}, {"id", id},
                    {"data", {{"user_id", userId}, {"task_id", kTask}, {"filename", "minutes.txt"},
                              {"mime_type", "text/plain"}, {"byte_size", content.size()},
                              {"checksum_sha256", attachment.sha256}, {"remote_state", "pendingUpload"},
                              {"created_at", "2026-03-01T10:00:00.000Z"}, {"updated_at", "2026-03-01T10:00:00.000Z"}}}};
  // The row is applied with the user's token, so the server holds the attachment's metadata before
  // either device starts.
  ASSERT_EQ(send("POST", "/rest/v1/rpc/apply_client_changes", json{{"changes", json::array({row})}}, token).status, 200);

  startTransfers(first);
  startTransfers(second);
  // Both devices get the task, handed to the signed-in user, along with the attachment row. Only
  // the first device gets the file and a pendingUpload row.
  for (Device* device : {&first, &second}) {
    seed(*device, [&](TransferRowsSeed& s) {
      s.task();
      s.db.execute("UPDATE tasks SET user_id = ?, access_scope_id = ?", {userId, userId});
      s.attachment(id, content, "minutes.txt", userId);
    });
  }
  ManagedAttachmentFiles(first.root.path(), userId).write(attachment, content);
  seed(first, [&](TransferRowsSeed& s) { s.file(id, State::pendingUpload, std::nullopt, userId); });

  // start() picks up the pending row, and the loop runs until the first device's row reads local.
  first.transfers->start();
  ASSERT_TRUE(loop.runUntil([&] { return stateOn(first, id) == State::local; }));

  // Starts as a failure, so it reads as failed until the callback sets it.
  AccountOutcome<void> fetched = std::unexpected(std::exception_ptr());
  bool done = false;
  // The second device has no file row yet, so ensureLocal has to fetch the file before the outcome
  // arrives.
  second.transfers->ensureLocal(attachment).then([&](AccountOutcome<void> outcome) {
    fetched = outcome;
    done = true;
  });
  ASSERT_TRUE(loop.runUntil([&] { return done; }));
  ASSERT_TRUE(fetched);
  std::ifstream in(ManagedAttachmentFiles(second.root.path(), userId).fileOf(attachment), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
  EXPECT_EQ(stateOn(second, id), State::local);
}

}  // namespace
}  // namespace velmo::testing
