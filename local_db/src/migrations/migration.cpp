#include "velmo/local_db/migration.h"

#include <string>

#include "velmo/base/errors.h"
#include "velmo/local_db/local_database.h"

namespace velmo {

void Migration::createSchema(LocalDatabase& database) {
  for (const SchemaEntity* entity : database.allSchemaEntities()) database.execute(entity->createStatement());
  database.installRawTableSync();
}

void Migration::runMigrations(LocalDatabase& database, int from, int to) {
  if (from >= to) return;
  (void)database;
  throw StateError("Unable to upgrade a database file of schema version " + std::to_string(from) + " to version " +
                   std::to_string(to) + ".");
}

}  // namespace velmo
