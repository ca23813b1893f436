// Opening files that are not what the program expects: several programs at
// once, files of other programs and versions, files it may not write, files
// that lost part of their schema.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <sstream>
#include <thread>

#include "temp_file.h"
#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

using testing::fixedInstant;
using testing::TempFile;

// Reads the whole file as raw bytes, so a test can compare it before and after an open.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A bare connection with no LocalDatabase, so the statements reach the file without any schema
// check or migration.
void runStatements(const std::string& path, std::initializer_list<const char*> statements) {
  auto connection = SqliteConnection::open(path);
  for (const char* sql : statements) connection->execute(sql);
}

// A file the current build wrote, then brought back to version 37, which had
// no smart-list order table yet.
void writeVersion37File(const std::string& path) {
  {
    // The scope ends this database before the bare connection below edits the same file.
    LocalDatabase db(SqliteConnection::open(path), fixedInstant);
    db.tasks().insert(testing::newTask("t1"));
  }
  // Dropping the table and setting user_version back to 37 makes the next open run step 38.
  runStatements(path, {"DROP TABLE smart_list_task_orders", "PRAGMA user_version = 37"});
}

// The message of the error that opening the file gives, or "" when it opens.
std::string openFailure(const std::string& path) {
  // Construction and open() both sit inside the try, so a failure in either becomes the returned
  // message.
  try {
    LocalDatabase db(SqliteConnection::open(path), fixedInstant);
    db.open();
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Several programs opening one file at the same moment all succeed.
void openAtOnce(const std::string& path) {
  constexpr int kPrograms = 4;
  // The latch holds all four threads until each has its connection, so their opens start together.
  std::latch start(kPrograms);
  std::vector<std::string> failures(kPrograms);
  std::vector<std::thread> programs;
  for (int i = 0; i < kPrograms; ++i) {
    // i is copied, and each thread writes only its own slot of failures, so the threads share no
    // written slot.
    programs.emplace_back([&, i] {
      auto connection = SqliteConnection::open(path);
      start.arrive_and_wait();
      try {
        LocalDatabase db(connection, fixedInstant);
        db.open();
      } catch (const std::exception& error) {
        failures[static_cast<std::size_t>(i)] = error.what();
      }
    });
  }
  // Every thread is joined before failures is read.
  for (auto& program : programs) program.join();
  for (const auto& failure : failures) EXPECT_EQ(failure, "");
}

TEST(DatabaseFileTest, ProgramsOpeningANewOrOlderFileTogetherAllSucceed) {
  // Several rounds, since a race between the opens may not show in a single one.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFile fresh;
    openAtOnce(fresh.path());
    TempFile older;
    writeVersion37File(older.path());
    // Four programs meet a version-37 file at once; the checks below expect it at version 38, its
    // one task kept and WAL journaling on.
    openAtOnce(older.path());

    auto check = SqliteConnection::open(older.path());
    EXPECT_EQ(check->select("PRAGMA user_version")[0][0].integer(), 38);
    EXPECT_EQ(check->select("SELECT count(*) FROM tasks")[0][0].integer(), 1);
    EXPECT_EQ(check->select("PRAGMA journal_mode")[0][0].textView(), "wal");
  }
}

// One refused case: a label, a writer that makes the file, and the reason text the error must
// contain.
struct RefusedFile {
  const char* what;
  std::function<void(const std::string& path)> write;
  const char* reason;
};

TEST(DatabaseFileTest, RefusedFilesAreLeftByteForByteAsTheyWere) {
  const std::vector<RefusedFile> cases = {
      {"newer version",
       [](const std::string& path) {
         runStatements(path, {"CREATE TABLE future (id TEXT)", "PRAGMA user_version = 39"});
       },
       "schema version 39, newer than this version of Velmo supports (38). Update Velmo to open it."},
      {"another program's file",
       [](const std::string& path) {
         runStatements(path, {"CREATE TABLE notes (id TEXT)", "INSERT INTO notes VALUES ('a')"});
       },
       "it belongs to another program (it holds the table notes)"},
      {"negative version",
       [](const std::string& path) {
         runStatements(path, {"CREATE TABLE tasks (id TEXT)", "PRAGMA user_version = -3"});
       },
       "its schema version -3 is not one Velmo ever wrote"},
      {"not a database",
       [](const std::string& path) { std::ofstream(path) << std::string(4096, 'x'); },
       "it is not a database, or it is damaged"},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.what);
    TempFile file;
    refused.write(file.path());
    // Taken before the open, so the comparison below shows that the refusal wrote nothing to the
    // file.
    const std::string before = fileBytes(file.path());

    const std::string message = openFailure(file.path());
    EXPECT_NE(message.find("Cannot open the database " + file.path() + ": "), std::string::npos) << message;
    EXPECT_NE(message.find(refused.reason), std::string::npos) << message;
    // The message must name the path, then the reason, on a single line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;

    EXPECT_EQ(fileBytes(file.path()), before);
    // A missing -wal file shows that no write-ahead journal was started for the refused file.
    EXPECT_FALSE(std::filesystem::exists(file.path() + "-wal"));
  }
}

TEST(DatabaseFileTest, AFileMissingPartOfTheSchemaIsReportedNotUsed) {
  const std::vector<std::pair<std::vector<const char*>, std::string>> damages = {
      {{"DROP TABLE sync_rejections"}, "the table sync_rejections is missing"},
      {{"ALTER TABLE tasks DROP COLUMN notes"}, "the column tasks.notes is missing"},
      {{"DROP INDEX tasks_user_id"}, "the index tasks_user_id is missing"},
      {{"DROP INDEX tasks_user_id", "CREATE INDEX tasks_user_id ON tasks (status)"},
       "the index tasks_user_id is tasks(status), not tasks(user_id)"},
      {{"DROP INDEX task_tags_task_id_tag_id_unique",
        "CREATE INDEX task_tags_task_id_tag_id_unique ON task_tags (task_id, tag_id)"},
       "the index task_tags_task_id_tag_id_unique is task_tags(task_id, tag_id), "
       "not unique task_tags(task_id, tag_id)"},
  };
  for (const auto& [statements, problem] : damages) {
    SCOPED_TRACE(problem);
    TempFile file;
    // This first open creates a current file, which must succeed before the damage is applied.
    EXPECT_EQ(openFailure(file.path()), "");
    {
      auto connection = SqliteConnection::open(file.path());
      for (const char* sql : statements) connection->execute(sql);
    }
    const std::string message = openFailure(file.path());
    // E.g. an index rebuilt on tasks(status) is reported with its actual shape and the one
    // expected.
    EXPECT_NE(message.find(file.path() + ": the file is damaged: " + problem), std::string::npos) << message;
  }
}

// Runs `body` in a child process that may not write what root may: as root,
// the child takes the identity of nobody.
void asUnprivilegedChild(const std::function<std::string()>& body) {
  // If root cannot give up its identity, exit code 3 fails the test rather than running as root.
  // Otherwise the exit code carries the result: 0 when body returns "", or 1 with the problem
  // printed to stderr.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        const std::string problem = body();
        if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
        std::_Exit(problem.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DatabaseFileTest, AReadOnlyFileOrFolderIsReportedAtOpen) {
  // The threadsafe style starts the death-test child by running the test binary again rather than
  // by forking this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velmo-read-only-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "velmo.db").string();
  EXPECT_EQ(openFailure(path), "");  // a current file with one task
  { LocalDatabase(SqliteConnection::open(path), fixedInstant).tasks().insert(testing::newTask("t1")); }
  const std::string before = fileBytes(path);

  // Each refusal is checked in an unprivileged child, because root could write in spite of the
  // modes.
  const auto expectRefused = [&](const std::string& reason) {
    asUnprivilegedChild([&]() -> std::string {
      const std::string message = openFailure(path);
      const std::string expected = "Cannot open the database " + path + ": " + reason;
      return message.find(expected) == std::string::npos ? "expected \"" + expected + "\", got \"" + message + "\""
                                                         : "";
    });
  };
  ::chmod(folder.c_str(), 0777);
  ::chmod(path.c_str(), 0444);
  // A 0444 file in a writable folder must give the file reason.
  expectRefused("the file is read-only. Make the file and its folder writable, then open it again.");
  ::chmod(path.c_str(), 0666);
  ::chmod(folder.c_str(), 0555);
  // A writable file in a 0555 folder must give the folder reason instead.
  expectRefused("its folder " + folder.string() + " is read-only");
  ::chmod(folder.c_str(), 0755);

  // Writable again, the file opens and holds what it held.
  EXPECT_EQ(fileBytes(path), before);
  LocalDatabase db(SqliteConnection::open(path), fixedInstant);
  // The task written before is still there, and a second insert shows that writing works again.
  EXPECT_EQ(db.tasks().select().size(), 1u);
  db.tasks().insert(testing::newTask("t2"));
  db.close();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmo
