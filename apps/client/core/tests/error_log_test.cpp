#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "velmo/app_core/caught_errors.h"
#include "velmo/app_core/error_log.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ErrorLog, ReportsGoScrubbedToStandardErrorAndAPrivateFile) {
  testing::TempDirectory dir;
  const auto path = dir.path() / "state" / "velmo" / "errors.log";
  auto file = std::make_shared<ErrorLogFile>(path);
  std::vector<std::string> printed;
  ErrorLogReporter reporter(file, nullptr, [&](std::string_view line) { printed.emplace_back(line); });

  const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJlc2lnbmF0dXJl";
  reporter.report(ErrorReport{.reason = "Opening /home/alice/db",
                              .tags = {{"user", "bob@example.com"}},
                              .message = "token " + jwt + " at C:\\Users\\carol\\x and /Users/dave/y"});
  ASSERT_EQ(printed.size(), 1u);
  const std::string line = printed.front();
  for (const auto* secret : {"alice", "bob@example.com", "carol", "dave", "eyJ"}) {
    EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
  }
  EXPECT_NE(line.find("/home/[user]/db"), std::string::npos) << line;
  EXPECT_NE(line.find("C:\\Users\\[user]\\x"), std::string::npos) << line;
  EXPECT_NE(line.find("/Users/[user]/y"), std::string::npos) << line;
  EXPECT_EQ(readAll(path), line + "\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(ErrorLog, AFullFileMovesAsideAndANewOneStarts) {
  testing::TempDirectory dir;
  const auto path = dir.path() / "errors.log";
  ErrorLogFile file(path, 25);
  file.append("first line of ten");  // 18 bytes
  file.append("second line");        // would pass 25: the first moves aside
  file.append("x");
  EXPECT_EQ(readAll(fs::path(path).concat(".1")), "first line of ten\n");
  EXPECT_EQ(readAll(path), "second line\nx\n");
}

TEST(CaughtErrors, AnErrorObjectGoesOutOnceATextEveryTimeAStorageFailureAsItsCause) {
  std::vector<CaughtError> sent;
  setCaughtErrorSink([&](const CaughtError& e) { sent.push_back(e); });

  const auto error = std::make_exception_ptr(std::runtime_error("disk I/O error"));
  reportCaughtException(error, "Saving");
  reportCaughtException(error, "Saving again");
  reportCaughtError({"same text", "r"});
  reportCaughtError({"same text", "r"});

  const auto cause = std::make_exception_ptr(std::runtime_error("database is locked"));
  reportCaughtException(
      std::make_exception_ptr(TaskFailureException(TaskStorageFailure{TaskFailureOrigin{cause, std::nullopt}})),
      "Writing");
  reportCaughtException(std::make_exception_ptr(TaskFailureException(TaskValidationFailure{"Title is empty"})), "x");
  setCaughtErrorSink({});

  EXPECT_EQ(sent, (std::vector<CaughtError>{{"disk I/O error", "Saving"},
                                            {"same text", "r"},
                                            {"same text", "r"},
                                            {"database is locked", "Writing"}}));
}

}  // namespace
}  // namespace velmo
