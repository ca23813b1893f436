#pragma once

#include <memory>
#include <string>

#include "velmo/backend/backend.h"
#include "velmo/testing/work_loop.h"

namespace velmo::testing {

// The backend facade over a service on this machine, its session kept in
// memory, its answers delivered on the loop.
inline std::shared_ptr<Backend> startTestBackend(WorkLoop& loop, std::shared_ptr<HttpClient> client, BackendTarget target) {
  BackendOptions options;
  options.sessionStore = BackendSessionStore::memory;
  options.httpClient = std::move(client);
  options.scheduler = &loop;
  options.log = [](std::string_view) {};
  return **loop.await<Outcome<std::shared_ptr<Backend>>>(
      [&](auto done) { initializeBackend(options, target, done); });
}

}  // namespace velmo::testing
