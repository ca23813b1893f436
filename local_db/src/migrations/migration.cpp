/*
 * Brings a database file to the current schema. createSchema builds every entity of a new file and
 * installs raw-table sync; runMigrations checks both versions, then in one transaction runs each
 * step from from + 1 through to and installs raw-table sync after them.
 */
#include "velmo/local_db/migration.h"

#include <string>

#include "migrations/schema_creation.h"
#include "migrations/version_steps.h"
#include "velmo/base/errors.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

void requireKnownVersions(int from, int to) {
  // Either end may equal schemaVersion; anything negative or above it throws before any change is
  // made.
  if (from < 0 || to < 0 || from > LocalDatabase::schemaVersion || to > LocalDatabase::schemaVersion) {
    throw StateError("Unsupported migration from schema " + std::to_string(from) + " to " + std::to_string(to));
  }
}

// Versions without a step (1 and below) do nothing.
void runVersionStep(LocalDatabase& database, int version) {
  if (version >= kFirstSyncedSchemaStep) {
    // E.g. version 30 runs kSyncedSchemaSteps[4], and version 3 runs kLocalSchemaSteps[1].
    kSyncedSchemaSteps.at(static_cast<std::size_t>(version - kFirstSyncedSchemaStep))(database);
  } else if (version >= kFirstLocalSchemaStep) {
    kLocalSchemaSteps.at(static_cast<std::size_t>(version - kFirstLocalSchemaStep))(database);
  }
}

}  // namespace

void Migration::createSchema(LocalDatabase& database) {
  createSchemaEntities(database);
  database.installRawTableSync();
}

void Migration::runMigrations(LocalDatabase& database, int from, int to) {
  requireKnownVersions(from, to);
  if (from >= to) return;
  database.transaction([&] {
    for (int version = from + 1; version <= to; ++version) runVersionStep(database, version);
    database.installRawTableSync();
  });
}

}  // namespace velmo
