#pragma once

struct sqlite3;

namespace velmo {

// Adds the velmo_timestamp collation to the connection; SQLite's result code.
int registerTimestampCollation(sqlite3* db);

}  // namespace velmo
