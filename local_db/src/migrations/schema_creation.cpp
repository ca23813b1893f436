/*
 * Executes each schema entity's create statement, in the order the database lists them.
 */
#include "migrations/schema_creation.h"

#include "velmo/local_db/local_database.h"

namespace velmo {

void createSchemaEntities(LocalDatabase& database) {
  for (const SchemaEntity* entity : database.allSchemaEntities()) database.execute(entity->createStatement());
}

}  // namespace velmo
