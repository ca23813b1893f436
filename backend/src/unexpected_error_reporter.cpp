#include "velmo/backend/unexpected_error_reporter.h"

#include <exception>
#include <string>

namespace velmo {
namespace {

std::string describe(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
  return "no exception";
}

}  // namespace

ErrorReporter unexpectedErrorReporter(std::shared_ptr<ErrorReportSink> sink) {
  return [sink = std::move(sink)](std::exception_ptr error, std::string_view context) {
    sink->report(ErrorReport{.reason = std::string(context), .tags = {}, .message = describe(error)});
  };
}

}  // namespace velmo
