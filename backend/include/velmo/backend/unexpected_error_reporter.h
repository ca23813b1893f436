#pragma once

#include <memory>

#include "velmo/backend/error_reporter.h"
#include "velmo/base/error_reporting.h"

namespace velmo {

// Sends the errors nobody can receive (base's reportUnexpectedError: a stream
// subscriber that throws, posted work that fails) to the sink, one report
// each: the context as its reason, the error's text as its message. Start-up
// installs it for the run (setErrorReporter). Safe from any thread when the
// sink is.
ErrorReporter unexpectedErrorReporter(std::shared_ptr<ErrorReportSink> sink);

}  // namespace velmo
