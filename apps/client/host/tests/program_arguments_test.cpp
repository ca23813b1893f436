// The velmo program run with arguments it must refuse: what it prints and how
// it ends (before it looks for a display).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo {
namespace {

struct ProgramRun {
  int exitCode;
  std::string output;  // standard output and error together
};

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

ProgramRun runProgram(const std::vector<std::string>& arguments) {
  std::string command = quoted(VELMO_PROGRAM);
  for (const auto& argument : arguments) command += " " + quoted(argument);
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ProgramArgumentsTest, AMissingOrEmptyDatabasePathIsRefusedInOneLine) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--db", ""}, {"--db"}}) {
    const ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output, "velmo: --db needs the path of a database file.\nusage: velmo [--db PATH] [velmo:LINK]\n");
  }
}

}  // namespace
}  // namespace velmo
