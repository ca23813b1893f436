// The velmo program run as a user runs it: what it prints, how it ends, and
// what it leaves in the file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "velmo/local_db/sqlite_connection.h"

namespace velmo {
namespace {

// The program's exit code, or -1 when it did not exit normally, together with everything it
// printed.
struct ProgramRun {
  int exitCode;
  std::string output;  // standard output and error together
};

// Wraps the text in single quotes for the shell and writes each inner quote as `'\''`, so `it's`
// becomes `'it'\''s'`.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// Runs the program with the arguments; `dataHome` replaces XDG_DATA_HOME when given.
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& dataHome = {}) {
  // When `dataHome` is empty, the program inherits the test's `XDG_DATA_HOME`.
  std::string command = (dataHome.empty() ? "" : "XDG_DATA_HOME=" + quoted(dataHome) + " ") + quoted(VELMO_PROGRAM);
  for (const auto& argument : arguments) command += " " + quoted(argument);
  // Standard error is merged into the pipe, so the whole expected output can be compared as one
  // string.
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  // A run ended by a signal reports -1 instead of an exit code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The process id in the name keeps test processes that run at the same time from sharing a
  // folder. `SetUp` makes the folder and `TearDown` removes it with everything inside.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velmo-program-test-" + std::to_string(::getpid()));
  const std::string path = (folder / "velmo_sync.db").string();
};

TEST_F(ProgramTest, ANewFileGetsTheSchemaTheUploadQueueAndTheCapture) {
  const ProgramRun run = runProgram({"--db", path});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The counts must match exactly, so any change to the schema must update these numbers.
  EXPECT_EQ(run.output, "Database: " + path + "\nSchema version: 38\nTables: 20\nIndexes: 79\n");

  auto connection = SqliteConnection::open(path);
  // Besides the tables the program reports, the file must hold the `ps_crud` table and exactly 51
  // triggers.
  EXPECT_EQ(connection->select("SELECT count(*) FROM sqlite_master WHERE name = 'ps_crud'")[0][0].integer(), 1);
  EXPECT_EQ(connection->select("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")[0][0].integer(), 51);
}

TEST_F(ProgramTest, FailuresAreOneLineNamingTheFileAndWhatToDo) {
  {
    // The inner scope closes this connection before the program opens `notes.db`, which then holds
    // a table of another program.
    auto connection = SqliteConnection::open((folder / "notes.db").string());
    connection->execute("CREATE TABLE notes (id TEXT)");
  }
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string output;
  };
  const std::vector<Case> cases = {
      {{"--db", ""}, 2, "velmo: --db needs the path of a database file.\n"},
      {{"--db"}, 2, "velmo: --db needs the path of a database file.\n"},
      {{"--db", (folder / "notes.db").string()}, 1,
       "velmo: Cannot open the database " + (folder / "notes.db").string() +
           ": it belongs to another program (it holds the table notes). Choose a Velmo database file, or move this "
           "one away to start afresh.\n"},
      {{"--db", (folder / "missing" / "velmo.db").string()}, 1,
       "velmo: Cannot open the database " + (folder / "missing" / "velmo.db").string() +
           ": unable to open database file. Check that its folder exists and that you may read and write there.\n"},
  };
  for (const auto& [arguments, exitCode, output] : cases) {
    const ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.exitCode, exitCode) << run.output;
    // Only the start of the output is compared, because the program may print more lines after the
    // message, such as the usage line after a refused `--db`.
    EXPECT_TRUE(run.output.starts_with(output)) << run.output;
  }

  // The default file's folder cannot be made under a file.
  const std::string underAFile = (folder / "notes.db" / "data").string();
  // Without `--db`, the program uses its default file under `XDG_DATA_HOME` and fails while making
  // `<dataHome>/velmo`.
  const ProgramRun run = runProgram({}, underAFile);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "velmo: Cannot create the folder " + underAFile + "/velmo: Not a directory. Check that you "
                        "may write there, or give the database file with --db PATH.\n");
}

}  // namespace
}  // namespace velmo
