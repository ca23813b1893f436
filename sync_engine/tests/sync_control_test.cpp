/*
 * Tests SyncControl, which hands sync-stream lines to the replication extension and returns its
 * answers as typed instructions, and tests parseSyncInstructions alone. SyncDownloadTest starts
 * the control with the database schema and marks the stream established before feeding any lines.
 * It then feeds checkpoint lines built by SyncBucketFixture and checks the raw tables and the
 * returned instructions. The last test walks the write-checkpoint handshake that keeps server data
 * from overwriting a local change until that change is uploaded.
 */
#include "velmo/sync_engine/sync_control.h"

#include <gtest/gtest.h>

#include "sync_lines.h"
#include "synced_test_database.h"
#include "velmo/sync_engine/client_change.h"

namespace velmo {
namespace {

using nlohmann::json;
namespace in = sync_instruction;

Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

// Returns the first instruction holding alternative T, or null; later matches are ignored.
template <class T>
const T* find(const std::vector<SyncInstruction>& instructions) {
  for (const auto& instruction : instructions) {
    if (const T* found = std::get_if<T>(&instruction)) return found;
  }
  return nullptr;
}

TEST(SyncControlTest, StartingAsksForTheStreamAndReportsConnecting) {
  auto db = testing::openSyncedTestDatabase(fixedInstant);
  SyncControl control(*db);
  // Starts with empty parameters and no schema.
  const auto instructions = control.start(json{{"parameters", json::object()}});
  const auto* establish = find<in::EstablishStream>(instructions);
  ASSERT_NE(establish, nullptr);
  EXPECT_TRUE(establish->request.contains("client_id"));
  const auto* status = find<in::UpdateStatus>(instructions);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->status.at("connecting"), true);
}

TEST(SyncInstructionsTest, ReadsEveryKnownInstructionAndSkipsOthers) {
  // SomethingNew is unknown and skipped, so five of the six entries remain, in input order;
  // CloseSyncStream is read as CloseStream.
  const auto instructions = parseSyncInstructions(
      R"([{"LogLine": {"severity": "INFO", "line": "hello"}}, {"FetchCredentials": {"did_expire": true}},)"
      R"( {"CloseSyncStream": {"hide_disconnect": true}}, {"SomethingNew": {}}, {"FlushFileSystem": {}},)"
      R"( {"DidCompleteSync": {}}])");
  ASSERT_EQ(instructions.size(), 5u);
  EXPECT_EQ(std::get<in::LogLine>(instructions[0]).line, "hello");
  EXPECT_TRUE(std::get<in::FetchCredentials>(instructions[1]).didExpire);
  EXPECT_TRUE(std::get<in::CloseStream>(instructions[2]).hideDisconnect);
  EXPECT_TRUE(std::holds_alternative<in::FlushFileSystem>(instructions[3]));
  EXPECT_TRUE(std::holds_alternative<in::DidCompleteSync>(instructions[4]));
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

class SyncDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The schema goes with start so the extension knows the raw tables. streamEstablished must
    // follow before lines are fed. The ASSERT only ends SetUp.
    ASSERT_NE(find<in::EstablishStream>(control.start(json{{"parameters", json::object()}, {"schema", json::parse(buildPowerSyncSchema())}})), nullptr);
    control.streamEstablished();
  }
  // Joins the instructions from every line, in line order.
  std::vector<SyncInstruction> feed(const std::vector<std::string>& lines) {
    std::vector<SyncInstruction> all;
    for (const auto& line : lines) {
      auto instructions = control.processLine(line);
      all.insert(all.end(), instructions.begin(), instructions.end());
    }
    return all;
  }
  std::int64_t count(const std::string& sql) { return db->select(sql)[0][0].integer().value_or(-1); }

  std::unique_ptr<LocalDatabase> db = testing::openSyncedTestDatabase(fixedInstant);
  SyncControl control{*db};
  testing::SyncBucketFixture bucket{"user_tasks"};
};

TEST_F(SyncDownloadTest, AFirstSyncAppliesEveryRowThroughTheExtension) {
  for (int i = 0; i < 300; ++i) bucket.put("tasks", testing::taskRow("t" + std::to_string(i), "Task " + std::to_string(i)));
  // A checkpoint is applied in one transaction: watches of the tasks hear of it once.
  int announcements = 0;
  // Adds one for each table update that names tasks.
  auto updates = db->tableUpdates().subscribe([&](const TableUpdate& update) { announcements += update.contains("tasks"); });
  const auto instructions = feed(bucket.checkpointLines());
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 300);
  EXPECT_EQ(db->select("SELECT title FROM tasks WHERE id = 't42'")[0].text("title"), "Task 42");
  // Downloaded rows are not local changes: nothing waits for upload.
  EXPECT_EQ(PowerSyncClientChangeSource(*db).pendingCount(), 0);
  EXPECT_NE(find<in::DidCompleteSync>(instructions), nullptr);
  EXPECT_EQ(announcements, 1);
}

TEST_F(SyncDownloadTest, AnIncrementalCheckpointUpdatesAndRemovesRows) {
  for (int i = 0; i < 3; ++i) bucket.put("tasks", testing::taskRow("t" + std::to_string(i), "Task"));
  feed(bucket.checkpointLines());
  bucket.put("tasks", testing::taskRow("t1", "Renamed"));
  // The second checkpoint renames t1 and removes t2, leaving two of the three rows.
  bucket.remove("tasks", "t2");
  feed(bucket.checkpointLines());
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 2);
  EXPECT_EQ(db->select("SELECT title FROM tasks WHERE id = 't1'")[0].text("title"), "Renamed");
}

TEST_F(SyncDownloadTest, ACheckpointWithABadChecksumIsNotApplied) {
  bucket.put("tasks", testing::taskRow("t1", "Task"));
  auto lines = bucket.checkpointLines();
  auto checkpoint = json::parse(lines[0]);
  // The changed checksum no longer matches the bucket's data, so none of the checkpoint's rows are
  // written.
  checkpoint["checkpoint"]["buckets"][0]["checksum"] = 999;
  lines[0] = checkpoint.dump();
  feed(lines);
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 0);
}

TEST_F(SyncDownloadTest, ALocalChangeHoldsBackTheCheckpointUntilItIsUploaded) {
  bucket.put("tasks", testing::taskRow("t1", "Server title"));
  feed(bucket.checkpointLines());
  db->execute("UPDATE tasks SET title = 'Local title' WHERE id = 't1'");
  // A checkpoint that does not yet contain the local change leaves the row alone.
  bucket.put("tasks", testing::taskRow("t9", "Other"));
  feed(bucket.checkpointLines());
  EXPECT_EQ(db->select("SELECT title FROM tasks WHERE id = 't1'")[0].text("title"), "Local title");
  // Uploaded, then confirmed by the server's next checkpoint.
  PowerSyncClientChangeSource source(*db);
  // Stands in for a finished upload by completing the queued change.
  source.complete(*source.nextTransaction());
  const auto sequence = control.writeCheckpointNeeded();
  ASSERT_TRUE(sequence);
  // "7" is the write checkpoint the server will report; the checkpoint built with it below
  // confirms the upload, so the held-back data, t9 included, is applied.
  ASSERT_TRUE(control.awaitWriteCheckpoint("7", *sequence));
  EXPECT_FALSE(control.writeCheckpointNeeded()) << "asked for once";
  control.uploadCompleted();
  bucket.put("tasks", testing::taskRow("t1", "Local title"));
  feed(bucket.checkpointLines("7"));
  EXPECT_EQ(db->select("SELECT title FROM tasks WHERE id = 't1'")[0].text("title"), "Local title");
  // t1 and t9.
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 2);
}

}  // namespace
}  // namespace velmo
