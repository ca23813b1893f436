// The program killed with SIGKILL in the middle of uploads and open streams:
// after a restart on the same folder no acknowledged change is missing and
// the bucket's checksum still matches its operations.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "service_client.h"
#include "sync_stream_reader.h"
#include "synced_device.h"
#include "velmo/local_backend/local_backend.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

using nlohmann::json;

// The program on a free port, its ready line read.
class ServiceProcess {
 public:
  ServiceProcess(const std::filesystem::path& data, int port) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // Only the child gets 0 from fork; _exit(127) runs only when execl returns, that is, when the
    // exec failed.
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      const std::string portText = std::to_string(port);
      ::execl(VELMO_LOCAL_BACKEND_PROGRAM, VELMO_LOCAL_BACKEND_PROGRAM, "--port", portText.c_str(), "--data",
              data.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char buffer[512] = {};
    // Blocks until the child prints a line or closes its stdout; a child that exits early gives an
    // empty ready line.
    const bool read = std::fgets(buffer, sizeof buffer, lines) != nullptr;
    std::fclose(lines);
    ready_ = read ? buffer : "";
    const auto colon = ready_.find("127.0.0.1:");
    // stoi stops at the first non-digit, so any text after the port number is ignored.
    if (colon != std::string::npos) port_ = std::stoi(ready_.substr(colon + 10));
  }
  // Sends SIGTERM and reaps the child; after an earlier kill the call does nothing, since pid_ was
  // reset to 0.
  ~ServiceProcess() { kill(SIGTERM); }

  // waitpid returns only once the child has exited, so a restart on the same folder and port
  // begins after the old process is gone.
  void kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  int port() const { return port_; }
  const std::string& readyLine() const { return ready_; }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
  std::string ready_;
};

// A minimal task put with the title set to the id, so each upload in the loop is distinct.
json putTask(const std::string& id, const std::string& userId) {
  return {{"op", "PUT"},
          {"table", "tasks"},
          {"id", id},
          {"data",
           {{"access_scope_id", userId}, {"user_id", userId}, {"title", id}, {"status", "active"},
            {"home_type", "inbox"}, {"when_kind", "anytime"}, {"when_slot", "day"}, {"sort_key", "5"},
            {"created_at", "c"}, {"updated_at", "u"}}}};
}

TEST(LocalBackendCrashTest, AcknowledgedChangesSurviveAKillDuringUploadsAndStreams) {
  testing::TempDirectory folder;
  // Port 0 lets the program choose a free port, which is read back from its ready line.
  auto service = std::make_unique<ServiceProcess>(folder.path(), 0);
  ASSERT_GT(service->port(), 0) << service->readyLine();
  EXPECT_NE(service->readyLine().find("publishable key " + std::string(kLocalBackendPublishableKey)), std::string::npos);
  const int port = service->port();
  const json session = testing::postToService(port, "/auth/v1/signup", json{{"data", json::object()}});
  ASSERT_TRUE(session.is_object());
  const std::string token = session["access_token"];
  const std::string userId = session["user"]["id"];

  // Uploads and open streams run while the process dies.
  std::atomic<int> acknowledged = 0;
  std::atomic<bool> stop = false;
  std::thread uploads([&] {
    for (int i = 0; !stop; ++i) {
      const json reply = testing::postToService(port, "/rest/v1/rpc/apply_client_changes",
                              json{{"changes", json::array({putTask("t" + std::to_string(i), userId)})}}, token);
      if (!reply.is_object()) break;
      acknowledged = i + 1;
    }
  });
  {
    // A stream held open across the kill, closed only after the upload thread has finished.
    testing::SyncStreamReader stream(port, token, json::object());
    while (acknowledged < 40) std::this_thread::yield();
    service->kill(SIGKILL);
    // Set after the kill: the upload in flight fails and breaks the loop, and stop prevents
    // another attempt.
    stop = true;
    uploads.join();
  }

  // Restarted on the same folder and port, so the captured port and the token are used again.
  service = std::make_unique<ServiceProcess>(folder.path(), port);
  ASSERT_EQ(service->port(), port) << service->readyLine();
  testing::SyncStreamReader stream(port, token, json::object());
  ASSERT_TRUE(stream.waitFor([](const auto& lines) { return testing::SyncStreamReader::count(lines, "checkpoint_complete") == 1; }));
  std::set<std::string> ids;
  std::uint32_t sum = 0;
  json checkpoint;
  for (const auto& line : stream.lines()) {
    if (line.contains("checkpoint")) checkpoint = line["checkpoint"];
    if (!line.contains("data")) continue;
    for (const auto& op : line["data"]["data"]) {
      sum += op["checksum"].get<std::uint32_t>();
      if (op["op"] == "PUT") ids.insert(op["object_id"].get<std::string>());
    }
  }
  // Every acknowledged id must be present; ids beyond the count may also appear and are not
  // checked.
  for (int i = 0; i < acknowledged; ++i) EXPECT_TRUE(ids.contains("t" + std::to_string(i))) << "t" << i;
  // The checksum must still equal the wrapped 32-bit sum of the operations streamed after the
  // restart.
  EXPECT_EQ(checkpoint["buckets"][0]["checksum"].get<std::int32_t>(), static_cast<std::int32_t>(sum));
}

// Counts the rows in the device's ps_crud table, its queue of local changes not yet uploaded.
std::int64_t pendingUploads(testing::SyncedDevice& device) {
  return device.db->select("SELECT count(*) AS n FROM ps_crud")[0].integer("n");
}

TEST(LocalBackendCrashTest, TwoDevicesConvergeAfterAKillDuringTheirUploads) {
  testing::TempDirectory folder;
  const auto data = folder.path() / "data";
  auto service = std::make_unique<ServiceProcess>(data, 0);
  const int port = service->port();
  ASSERT_GT(port, 0) << service->readyLine();
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(testing::confirmedAccountSession(port, data / "outbox", "ada@example.com").is_object());

  testing::WorkLoop loop;
  const std::string key(kLocalBackendPublishableKey);
  testing::SyncedDevice a(loop, url, key, folder.path() / "a.db");
  testing::SyncedDevice b(loop, url, key, folder.path() / "b.db");
  const std::string ada = a.signIn("ada@example.com");
  ASSERT_EQ(b.signIn("ada@example.com"), ada);

  constexpr int kEach = 30;
  for (int i = 0; i < kEach; ++i) {
    a.insertTask(ada, "a" + std::to_string(i), "From A");
    b.insertTask(ada, "b" + std::to_string(i), "From B");
  }
  // Killed once some of A's uploads were acknowledged, with more in flight.
  ASSERT_TRUE(testing::runUntilSettled(loop, [&] { return pendingUploads(a) < kEach - 3; }));
  service->kill(SIGKILL);

  // Written while the service is down, on both sides.
  a.db->execute("UPDATE tasks SET title = 'Renamed on A' WHERE id = 'a0'");
  b.insertTask(ada, "b-while-down", "Written while down");
  // A predicate that never holds keeps the loop running for the full two seconds while the devices
  // try to reach the stopped service.
  testing::runUntilSettled(loop, [] { return false; }, std::chrono::seconds(2));

  service = std::make_unique<ServiceProcess>(data, port);
  ASSERT_EQ(service->port(), port) << service->readyLine();
  // 2 * 30 + 1 = 61 tasks: the sixty from the loop plus the one B wrote while down; the rename
  // from A must also reach B, and B's late row must reach A.
  const auto converged = [&] {
    return a.uploadQueueEmpty() && b.uploadQueueEmpty() && a.taskCount() == 2 * kEach + 1 &&
           b.taskCount() == 2 * kEach + 1 && b.title("a0") == "Renamed on A" && a.title("b-while-down");
  };
  EXPECT_TRUE(testing::runUntilSettled(loop, converged, std::chrono::seconds(40)))
      << "A has " << a.taskCount() << " tasks, B " << b.taskCount() << "; pending " << pendingUploads(a) << " and "
      << pendingUploads(b);
  // Every row on A must carry the same title on B.
  for (const auto& row : a.db->select("SELECT id, title FROM tasks")) {
    EXPECT_EQ(b.title(row.text("id")), row.text("title")) << row.text("id");
  }
  a.disconnect();
  b.disconnect();
  // Runs the loop for another second after both disconnects.
  loop.runUntil([] { return false; }, std::chrono::seconds(1));
}

}  // namespace
}  // namespace velmo
