// Errors nobody can receive reach the backend's error reporting once start-up
// has connected the two.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "velmo/backend/unexpected_error_reporter.h"
#include "velmo/base/error_reporting.h"
#include "velmo/base/observable.h"
#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

TEST(UnexpectedErrorsTest, ReachTheSinkScrubbedWithWhereTheyHappenedAsTheReason) {
  auto sink = std::make_shared<RecordingErrorReporter>();
  {
    ScopedErrorReporter connected(unexpectedErrorReporter(sink));

    Subject<int> values;
    auto subscriber = values.observable().subscribe([](int) { throw std::runtime_error("no row for ann@example.com"); });
    values.emit(1);

    WorkerThread worker;
    worker.post([] { throw 42; });
  }  // the worker has run its work; then the default reporter is back
  reportUnexpectedError(std::make_exception_ptr(std::runtime_error("after the run")), "printed only");

  EXPECT_EQ(sink->reports(),
            (std::vector<ErrorReport>{
                {.reason = "a stream subscriber failed on a value", .tags = {}, .message = "std::runtime_error: no row for [email]"},
                {.reason = "posted work failed", .tags = {}, .message = "unknown error"},
            }));
}

}  // namespace
}  // namespace velmo
