#pragma once

namespace velmo {

class LocalDatabase;

// Bringing a database file to the current schema. Both run inside the open
// sequence's transaction, so an interrupted first start leaves an empty file.
struct Migration {
  // A new file: every schema entity in order, then the raw-table sync hook.
  static void createSchema(LocalDatabase& database);

  // An older file: every version step above `from` up to `to`, in order, then
  // the raw-table sync hook.
  static void runMigrations(LocalDatabase& database, int from, int to);
};

}  // namespace velmo
