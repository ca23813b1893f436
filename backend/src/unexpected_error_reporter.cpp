/*
 * Builds an ErrorReporter that sends each error to the shared sink, with the context as reason and
 * describeError's text as message.
 */
#include "velmo/backend/unexpected_error_reporter.h"

#include <string>

#include "velmo/backend/backend_errors.h"

namespace velmo {
ErrorReporter unexpectedErrorReporter(std::shared_ptr<ErrorReportSink> sink) {
  return [sink = std::move(sink)](std::exception_ptr error, std::string_view context) {
    sink->report(ErrorReport{.reason = std::string(context), .tags = {}, .message = describeError(error)});
  };
}

}  // namespace velmo
