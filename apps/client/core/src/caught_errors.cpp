/*
 * Sends each caught error to one replaceable process-wide sink, or to a stderr line when no sink
 * is set, and turns an exception_ptr into message text.
 */
#include "velmo/app_core/caught_errors.h"

#include <iostream>

namespace velmo {
namespace {

std::function<void(const CaughtError&)>& sink() {
  static std::function<void(const CaughtError&)> current;
  return current;
}

}  // namespace

void reportCaughtError(const CaughtError& error) {
  if (sink()) {
    sink()(error);
    return;
  }
  std::cerr << "velmo.error: " << (error.reason.empty() ? "" : error.reason + ": ") << error.message << "\n";
}

std::string exceptionMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
  // Reached only for a null pointer, because any rethrown exception lands in one of the catches.
  return "no exception";
}

void setCaughtErrorSink(std::function<void(const CaughtError&)> newSink) { sink() = std::move(newSink); }

}  // namespace velmo
