// The worker that runs the backend's blocking jobs one after another.
#include "serial_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

// Jobs run one after another in the order posted. A throwing job's message goes to the installed
// reporter, and the jobs after it still run.
TEST(SerialWorkerTest, AThrowingJobIsReportedAndTheJobsAfterItStillRun) {
  std::vector<std::string> reported;
  // The reporter replaces the process-wide one only until the end of the test.
  ScopedErrorReporter reporter([&](std::exception_ptr error, std::string_view) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.emplace_back(e.what());
    }
  });
  std::vector<int> ran;
  std::promise<void> done;
  {
    SerialWorker worker;
    worker.run([&] { ran.push_back(1); });
    worker.run([] { throw std::runtime_error("job failed"); });
    worker.run([&] {
      ran.push_back(3);
      done.set_value();
    });
    // Waiting for the last job's promise shows that all three ran before the worker is destroyed
    // and the results are checked.
    done.get_future().wait();
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(reported, std::vector<std::string>{"job failed"});
}

}  // namespace
}  // namespace velmo
