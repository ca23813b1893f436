#pragma once

namespace velmo {

class LocalDatabase;

// Bringing a database file to the current schema. The open sequence runs
// either inside its one transaction, so an interrupted first start leaves an
// empty file and a failed upgrade leaves the file as it was.
struct Migration {
  // A new file: every schema entity in order, then the raw-table sync hook.
  static void createSchema(LocalDatabase& database);

  // An older file: every version step above `from` up to `to`, in order, then
  // the raw-table sync hook, all in one transaction (joining an open one).
  // Nothing happens unless `from` is below `to`. A negative version, or either
  // version above the current one, is refused with a StateError before
  // anything runs: the steps of a newer build are unknown here.
  static void runMigrations(LocalDatabase& database, int from, int to);
};

}  // namespace velmo
