// Two synced data cores signed in to one account through the service: the
// real synced database, sync engine, backend client and replication extension.
#include "local_backend_fixture.h"
#include "synced_device.h"

namespace velmo {
namespace {

using Device = testing::SyncedDevice;

class TwoDevicesTest : public testing::LocalBackendTest {
 protected:
  void SetUp() override {
    confirmedAccount("ada@example.com");
    confirmedAccount("bob@example.com");
  }
  // Runs the loop until the check holds, letting retry timers elapse.
  bool until(const std::function<bool()>& check, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return testing::runUntilSettled(loop, check, limit);
  }

  // Every device is disconnected, and what their work posted has run, before
  // any is destroyed: the upload pipeline's posted work outlives no device.
  // (A disconnect while a batch is in flight frees the pipeline its posted
  // work still uses, so the uploads finish first.)
  void TearDown() override {
    until([&] { return std::ranges::all_of(devices, [](const auto& d) { return d->uploadQueueEmpty(); }); });
    loop.runUntil([] { return false; }, std::chrono::seconds(0));
    for (auto& device : devices) device->disconnect();
    loop.runUntil([] { return false; }, std::chrono::seconds(1));
    devices.clear();
  }
  Device& device(const std::string& file) {
    devices.push_back(
        std::make_unique<Device>(loop, service->url(), service->publishableKey(), folder.path() / file));
    return *devices.back();
  }

  testing::WorkLoop loop;
  std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(TwoDevicesTest, ATaskMadeOnOneDeviceReachesTheOtherAndEditsAndDeletionsConverge) {
  Device& a = device("a.db");
  Device& b = device("b.db");
  const std::string ada = a.signIn("ada@example.com");
  ASSERT_EQ(b.signIn("ada@example.com"), ada);

  a.insertTask(ada, "t1", "Written on A");
  ASSERT_TRUE(until([&] { return b.title("t1") == "Written on A"; }));

  b.db->execute("UPDATE tasks SET title = 'Edited on B' WHERE id = 't1'");
  a.insertTask(ada, "t2", "Second");
  ASSERT_TRUE(until([&] { return a.title("t1") == "Edited on B" && b.title("t2") == "Second"; }));

  a.db->execute("DELETE FROM tasks WHERE id = 't1'");
  ASSERT_TRUE(until([&] { return !b.title("t1") && b.taskCount() == 1; }));
  EXPECT_EQ(a.taskCount(), 1);
  EXPECT_TRUE(a.reporter->reports().empty());

  // The second user's device sees none of the first user's rows, and its own arrive.
  Device& c = device("c.db");
  const std::string bob = c.signIn("bob@example.com");
  c.insertTask(bob, "b1", "Bob's");
  ASSERT_TRUE(until([&] { return c.store->isConnected() && c.uploadQueueEmpty(); }));
  a.insertTask(ada, "t3", "Third");
  ASSERT_TRUE(until([&] { return b.title("t3") == "Third"; }));
  EXPECT_EQ(c.taskCount(), 1);
  EXPECT_FALSE(b.title("b1"));
}

TEST_F(TwoDevicesTest, WritesMadeWhileTheServiceIsStoppedUploadAfterItRestarts) {
  Device& a = device("a.db");
  Device& b = device("b.db");
  const std::string ada = a.signIn("ada@example.com");
  b.signIn("ada@example.com");
  a.insertTask(ada, "t1", "Before");
  ASSERT_TRUE(until([&] { return b.title("t1") == "Before"; }));

  stop();
  a.insertTask(ada, "t2", "While stopped");
  until([&] { return false; }, std::chrono::seconds(2));  // attempts that fail
  restart();
  ASSERT_TRUE(until([&] { return b.title("t2") == "While stopped"; }));
  EXPECT_EQ(a.taskCount(), 2);
}

}  // namespace
}  // namespace velmo
