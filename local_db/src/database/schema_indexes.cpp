/*
 * Collects the addresses of every index member declared in VELMO_SCHEMA_INDEXES, in list order.
 */
#include "velmo/local_db/schema_indexes.h"

namespace velmo {

#define VELMO_DETAIL_INDEX_ADDRESS(object, kind, name, table, ...) &object,

std::vector<const Index*> SchemaIndexes::all() const { return {VELMO_SCHEMA_INDEXES(VELMO_DETAIL_INDEX_ADDRESS)}; }

#undef VELMO_DETAIL_INDEX_ADDRESS

}  // namespace velmo
