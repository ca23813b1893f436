#pragma once

namespace velmo {

class LocalDatabase;

// Creates every entity of the current schema in order: the tables, then the
// indexes. Used for a new file and by the version step that rebuilds the schema.
void createSchemaEntities(LocalDatabase& database);

}  // namespace velmo
