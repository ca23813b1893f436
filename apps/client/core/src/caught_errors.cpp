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

void setCaughtErrorSink(std::function<void(const CaughtError&)> newSink) { sink() = std::move(newSink); }

}  // namespace velmo
