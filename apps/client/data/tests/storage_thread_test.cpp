// The storage thread over a real synced database file, reached from the test's
// thread the way the UI thread reaches it.

#include "velmo/data/storage_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include "velmo/data/database_summary.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using ::testing::HasSubstr;

// A fixed clock, so the timestamps the database writes do not depend on when the test runs.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}}; }

// Only errors derived from std::exception are caught here, and their message is returned.
std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

class StorageThreadTest : public ::testing::Test {
 protected:
  // Runs the UI's work until what reached its queue before this call has run.
  void drainUi() {
    // The marker job is posted last, so when it runs, everything queued before it has run too; the
    // assertion fails if the loop stops before reaching it.
    bool reached = false;
    ui.post([&] { reached = true; });
    ASSERT_TRUE(ui.runUntil([&] { return reached; }));
  }

  testing::TempDirectory directory;
  testing::WorkLoop ui;
  std::filesystem::path file = directory.path() / "velmo_sync.db";
};

TEST_F(StorageThreadTest, OpensTheFileOnItsOwnThreadAndHandsTheSummaryToTheUi) {
  std::optional<std::string> failure;
  // The failure handler keeps the open error, so the assertion below can print it instead of just
  // "no answer".
  StorageThread storage(file.string(), fixedInstant, ui, [&](std::exception_ptr error) { failure = messageOf(error); });
  using Answer = std::expected<std::pair<DatabaseSummary, std::thread::id>, std::exception_ptr>;
  const auto answered = ui.await<Answer>([&](auto done) {
    // The job returns the summary together with the id of the thread it ran on, which lets the
    // test prove it did not run on the UI thread.
    storage.facade().run(
        [](LocalDataCore& core) { return std::pair(readDatabaseSummary(*core.database), std::this_thread::get_id()); },
        done);
  });
  ASSERT_TRUE(answered && answered->has_value()) << failure.value_or("no answer");
  const auto& answer = *answered;
  // These counts describe the current schema, so adding a table or an index changes them.
  EXPECT_EQ(answer->first, (DatabaseSummary{.schemaVersion = LocalDatabase::schemaVersion, .tables = 20, .indexes = 79}));
  EXPECT_NE(answer->second, std::this_thread::get_id());
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(StorageThreadTest, AFileThatCannotBeOpenedReachesTheUiAsAnErrorNamingIt) {
  // A plain file where a folder is expected, and a file of 4096 non-database bytes, make the open
  // fail in two different ways.
  std::ofstream(directory.path() / "a-file") << "not a folder";
  std::ofstream(directory.path() / "damaged.db") << std::string(4096, 'x');
  const struct {
    std::string file;
    std::string advice;
  } cases[] = {
      {"missing/velmo_sync.db", "Check that its folder exists"},
      {"a-file/velmo_sync.db", "Check that its folder exists"},
      {"damaged.db", "it is not a database, or it is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (directory.path() / c.file).string();
    std::optional<std::string> failure;
    StorageThread storage(path, fixedInstant, ui, [&](std::exception_ptr error) { failure = messageOf(error); });
    // Waits until the open failure is delivered on the UI loop; the message must name the full
    // path and carry the advice for its case.
    ASSERT_TRUE(ui.runUntil([&] { return failure.has_value(); }));
    EXPECT_THAT(*failure, HasSubstr(path));
    EXPECT_THAT(*failure, HasSubstr(c.advice));
  }
}

TEST_F(StorageThreadTest, StoppingClosesTheFileAfterTheJobsPostedAndDropsTheirResults) {
  int answered = 0;
  {
    StorageThread storage(file.string(), fixedInstant, ui, {});
    using Answer = std::expected<int, std::exception_ptr>;
    // Waits for one job, so the file is open before the inserts are queued.
    ASSERT_TRUE(ui.await<Answer>([&](auto done) { storage.facade().run([](LocalDataCore&) { return 0; }, done); }));
    // Three inserts are posted without waiting; destroying the storage object at the closing brace
    // then stops its thread.
    for (int i = 0; i < 3; ++i) {
      storage.facade().run(
          [](LocalDataCore& core) {
            core.database->execute(
                "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, "
                "sort_key, created_at, updated_at) VALUES (lower(hex(randomblob(8))), 'u', 'u', 'Task', 'active', "
                "'inbox', 'anytime', 'day', '5', 'c', 'u')");
            return 0;
          },
          [&](std::expected<int, std::exception_ptr>) { ++answered; });
    }
  }
  // Running the UI queue to its end shows that no answer was posted to it.
  drainUi();
  EXPECT_EQ(answered, 0);
  // The last connection to a file removes its write-ahead log when it closes.
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
  // Reopening the file proves that all three posted inserts ran before it closed.
  auto reopened = openSyncedDatabase(file.string(), fixedInstant);
  EXPECT_EQ(reopened->select("SELECT count(*) FROM tasks").at(0)[0].integer(), 3);
}

}  // namespace
}  // namespace velmo
