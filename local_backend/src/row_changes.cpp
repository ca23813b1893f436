/*
 * Applies a client's batch of row changes to the SQLite database under owner rules like row-level
 * security, and maps SQLite error codes to SQLSTATE answers. applyChangeBatch reads each entry and
 * checks its table and columns against the store's schema. It then looks up the row's owner, puts,
 * patches or deletes the row, and records the result through logOperation with a checksum. Any
 * refusal throws a RouteError built by refuse, leaving the undoing to the caller's transaction.
 */
#include "row_changes.h"

#include <sqlite3.h>

#include "secrets.h"
#include "service_context.h"

namespace velmo::local_backend {

using nlohmann::json;

namespace {

// Every refusal carries the same four JSON fields, with details and hint always null.
[[noreturn]] void refuse(const std::string& code, int status, const std::string& message) {
  throw RouteError(status, {{"code", code}, {"details", nullptr}, {"hint", nullptr}, {"message", message}});
}

[[noreturn]] void rowLevelSecurity(const std::string& table) {
  refuse("42501", 403, "new row violates row-level security policy for table \"" + table + "\"");
}

// Booleans are stored as 1 or 0. Arrays and objects have no column form and are refused.
SqlValue sqlValueOf(const json& value, const std::string& table) {
  switch (value.type()) {
    case json::value_t::null: return SqlValue();
    case json::value_t::boolean: return SqlValue(std::int64_t{value.get<bool>() ? 1 : 0});
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return SqlValue(value.get<std::int64_t>());
    case json::value_t::number_float: return SqlValue(value.get<double>());
    case json::value_t::string: return SqlValue(value.get<std::string>());
    default: refuse("22P02", 400, "invalid input syntax for a column of table \"" + table + "\"");
  }
}

// Table and column names reach here only after applyChangeBatch has matched them against the
// store's schema.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::optional<std::string> ownerOf(LocalDatabase& db, const std::string& table, const std::string& id) {
  const auto rows = db.select("SELECT user_id FROM " + quoted(table) + " WHERE id = ?", {id});
  if (rows.empty()) return std::nullopt;
  // A NULL user_id yields "" rather than nullopt, so the row still counts as existing.
  return rows[0].optionalText("user_id").value_or("");
}

// The row as the sync stream sends it: every column but the id.
std::string rowData(LocalDatabase& db, const std::set<std::string>& columns, const std::string& table,
                    const std::string& id) {
  // Example: columns {id, title, user_id} give json_object('title', "title", 'user_id',
  // "user_id"), with keys in std::set order. at(0) relies on the row existing, which holds right
  // after a put or an owned patch.
  std::string pairs;
  for (const auto& column : columns) {
    if (column == "id") continue;
    pairs += (pairs.empty() ? "" : ", ") + std::string("'") + column + "', " + quoted(column);
  }
  return db.select("SELECT json_object(" + pairs + ") AS data FROM " + quoted(table) + " WHERE id = ?", {id})
      .at(0)
      .text("data");
}

struct Entry {
  std::string op;
  std::string table;
  std::string id;
  json data;
};

// A missing, non-string or empty op, table or id is refused alike. data is required for PUT and
// PATCH and ignored for DELETE.
Entry readEntry(const json& entry) {
  if (!entry.is_object()) refuse("22023", 400, "every change must be an object");
  const auto text = [&](const char* name) {
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_string() || found->get<std::string>().empty()) {
      refuse("22023", 400, std::string("a change lacks its \"") + name + "\"");
    }
    return found->get<std::string>();
  };
  Entry result{text("op"), text("table"), text("id"), json::object()};
  if (result.op != "PUT" && result.op != "PATCH" && result.op != "DELETE") refuse("22023", 400, "unknown change operation");
  if (result.op != "DELETE") {
    const auto data = entry.find("data");
    if (data == entry.end() || !data->is_object()) refuse("22023", 400, "a change lacks its data");
    result.data = *data;
  }
  return result;
}

// Only the keys the change sends are checked. An id must repeat the entry's id, and a user_id must
// be the caller's, or the write is refused as a policy breach.
void checkColumns(const Entry& entry, const std::set<std::string>& columns, const std::string& userId) {
  for (const auto& [column, value] : entry.data.items()) {
    if (!columns.contains(column)) {
      refuse("42703", 400, "column \"" + column + "\" of relation \"" + entry.table + "\" does not exist");
    }
    if (column == "id" && value != entry.id) refuse("22023", 400, "a change names two ids");
    if (column == "user_id" && value != userId) rowLevelSecurity(entry.table);
  }
}

// Example: {"id":"a","title":"x"} from user u on notes runs INSERT INTO "notes" (id, "title",
// user_id) VALUES (?, ?, ?) ON CONFLICT(id) DO UPDATE SET "title" = excluded."title" with a, x, u.
// A user_id taken from the caller goes only into the insert half. Data holding nothing but id
// becomes DO NOTHING.
void put(LocalDatabase& db, const Entry& entry, const std::string& userId) {
  std::string names = "id";
  std::string marks = "?";
  std::string updates;
  SqlArgs args = {entry.id};
  for (const auto& [column, value] : entry.data.items()) {
    if (column == "id") continue;
    names += ", " + quoted(column);
    marks += ", ?";
    updates += (updates.empty() ? "" : ", ") + quoted(column) + " = excluded." + quoted(column);
    args.push_back(sqlValueOf(value, entry.table));
  }
  if (!entry.data.contains("user_id")) {
    names += ", user_id";
    marks += ", ?";
    args.emplace_back(userId);
  }
  db.execute("INSERT INTO " + quoted(entry.table) + " (" + names + ") VALUES (" + marks + ") ON CONFLICT(id) DO " +
                 (updates.empty() ? "NOTHING" : "UPDATE SET " + updates),
             args);
}

void patch(LocalDatabase& db, const Entry& entry) {
  std::string assignments;
  SqlArgs args;
  for (const auto& [column, value] : entry.data.items()) {
    if (column == "id") continue;
    assignments += (assignments.empty() ? "" : ", ") + quoted(column) + " = ?";
    args.push_back(sqlValueOf(value, entry.table));
  }
  // A patch that names only id writes nothing, though the caller still logs the row.
  if (assignments.empty()) return;
  args.emplace_back(entry.id);
  db.execute("UPDATE " + quoted(entry.table) + " SET " + assignments + " WHERE id = ?", args);
}

// The first four digest bytes are read big-endian and masked to 31 bits, so the value is never
// negative: a digest starting ff 00 00 01 gives 0x7f000001, or 2130706433. A removal hashes a
// fixed marker in place of data, which differs from any JSON object text.
std::int64_t checksumOf(const std::string& table, const std::string& id, const std::optional<std::string>& data) {
  const std::string digest = sha256(table + "\n" + id + "\n" + data.value_or("\x01removed"));
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(digest[static_cast<std::size_t>(i)]);
  return value & 0x7fffffff;
}

}  // namespace

void logOperation(LocalDatabase& db, const std::string& userId, const std::string& table, const std::string& rowId,
                  const std::optional<std::string>& data) {
  // op is PUT with the row's JSON, or REMOVE with NULL data, chosen by whether data is present.
  db.execute(
      "INSERT INTO backend_operations (user_id, table_name, row_id, op, data, checksum) VALUES (?, ?, ?, ?, ?, ?)",
      {userId, table, rowId, std::string(data ? "PUT" : "REMOVE"), data, checksumOf(table, rowId, data)});
}

void applyChangeBatch(BackendStore& store, LocalDatabase& db, const std::string& userId, const json& changes) {
  if (!changes.is_array()) refuse("22023", 400, "\"changes\" must be a list");
  for (const auto& element : changes) {
    const Entry entry = readEntry(element);
    const auto* columns = store.columnsOf(entry.table);
    if (!columns) refuse("42P01", 404, "relation \"" + entry.table + "\" does not exist");
    checkColumns(entry, *columns, userId);
    // nullopt means no row has this id. The refusal below applies only to PUT, so a batch may
    // still carry deletes or patches of rows it cannot see.
    const auto owner = ownerOf(db, entry.table, entry.id);
    // Another user's row is out of sight: writing it is refused, deleting or
    // patching it changes nothing, as under row-level security.
    if (owner && *owner != userId) {
      if (entry.op == "PUT") rowLevelSecurity(entry.table);
      continue;
    }
    if (entry.op == "DELETE") {
      // Deleting a missing row is a no-op and logs nothing.
      if (!owner) continue;
      db.execute("DELETE FROM " + quoted(entry.table) + " WHERE id = ?", {entry.id});
      logOperation(db, userId, entry.table, entry.id, std::nullopt);
      continue;
    }
    if (entry.op == "PATCH") {
      if (!owner) continue;
      patch(db, entry);
    } else {
      put(db, entry, userId);
    }
    // The logged row is read back after the write, so column defaults and untouched earlier values
    // appear in it.
    logOperation(db, userId, entry.table, entry.id, rowData(db, *columns, entry.table, entry.id));
  }
}

// Exact extended codes are matched first; any other code falls back to its primary code, the low
// byte. Example: SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5, SQLITE_BUSY, so it answers 40001 with
// status 503.
SqlState sqlStateOf(int sqliteCode) {
  switch (sqliteCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return {"23505", 409, "duplicate key value violates unique constraint"};
    case SQLITE_CONSTRAINT_NOTNULL: return {"23502", 400, "null value violates not-null constraint"};
    case SQLITE_CONSTRAINT_CHECK: return {"23514", 400, "new row violates check constraint"};
    case SQLITE_CONSTRAINT_FOREIGNKEY: return {"23503", 409, "insert or update violates foreign key constraint"};
    case SQLITE_MISMATCH: return {"22P02", 400, "invalid input syntax"};
    case SQLITE_TOOBIG: return {"54000", 400, "value too long"};
    default: break;
  }
  switch (sqliteCode & 0xff) {
    // Another writer holds the database: the batch may be sent again.
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {"40001", 503, "could not serialize access due to concurrent update"};
    case SQLITE_FULL: return {"53100", 507, "could not extend file: no space left on device"};
    case SQLITE_CONSTRAINT: return {"23000", 400, "integrity constraint violation"};
    default: return {"XX000", 500, "internal error"};
  }
}

}  // namespace velmo::local_backend
