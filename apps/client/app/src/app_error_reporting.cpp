/*
 * Routes the errors features catch to the shared sink while this object lives; the destructor
 * empties the global caught-error sink again.
 */
#include "app_error_reporting.h"

#include "velmo/app_core/caught_errors.h"

namespace velmo {

AppErrorReporting::AppErrorReporting(std::shared_ptr<ErrorReportSink> sink)
    : sink_(std::move(sink)), unexpectedErrors_(unexpectedErrorReporter(sink_)) {
  setCaughtErrorSink([sink = sink_](const CaughtError& error) {
    sink->report(ErrorReport{.reason = error.reason, .tags = {}, .message = error.message});
  });
}

AppErrorReporting::~AppErrorReporting() { setCaughtErrorSink({}); }

}  // namespace velmo
