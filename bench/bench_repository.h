#pragma once

// The generated database of one size with a task repository over it, opened
// once per process and kept for every benchmark of that size.

#include <map>
#include <memory>

#include "generated_database.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo::bench {

struct Fixture {
  std::unique_ptr<LocalDatabase> db;
  std::unique_ptr<TaskRepositoryImpl> repository;
};

inline Fixture& fixture(int taskCount) {
  static std::map<int, Fixture> open;
  Fixture& f = open[taskCount];
  if (!f.db) {
    f.db = openGeneratedDatabase(taskCount);
    RepositoryClocks clocks{systemUtcClock(), [] { return LocalDateTime{std::chrono::local_days{kToday}}; }};
    f.repository = createLocalTaskRepository(*f.db, LocalTaskScope{kScope, kScope}, clocks);
  }
  return f;
}

}  // namespace velmo::bench
