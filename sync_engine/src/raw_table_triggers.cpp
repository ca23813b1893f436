/*
 * Builds the JSON description the extension takes for a raw table and uses it to create insert,
 * update and delete capture triggers on each replicated table. installPowerSyncRawTableTriggers
 * returns without doing anything while the ps_crud table is absent. Otherwise, inside one
 * transaction, it drops any trigger of the same name and asks the extension's SQL function to
 * create it again, so repeated calls leave one trigger per table and operation.
 */
#include "velmo/sync_engine/raw_table_triggers.h"

#include "raw_table_description.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// The operation word the extension takes, and the suffix of its trigger's name.
struct CapturedOperation {
  std::string_view word;
  std::string_view suffix;
};
constexpr std::array<CapturedOperation, 3> kOperations = {{
    {"INSERT", "insert"},
    {"UPDATE", "update"},
    {"DELETE", "delete"},
}};

bool uploadQueueExists(LocalDatabase& database) {
  return !database.select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ps_crud'").empty();
}

}  // namespace

nlohmann::ordered_json rawTableDescription(std::string_view table) {
  nlohmann::ordered_json description;
  description["name"] = table;
  description["put"] = nullptr;
  description["delete"] = nullptr;
  description["clear"] = "DELETE FROM " + std::string(table);
  description["table_name"] = table;
  description["local_only"] = false;
  description["insert_only"] = false;
  description["ignore_empty_update"] = false;
  description["include_metadata"] = false;
  return description;
}

void installPowerSyncRawTableTriggers(LocalDatabase& database) {
  // Returns quietly when ps_crud does not exist yet; a later call installs the triggers once it
  // does.
  if (!uploadQueueExists(database)) return;
  database.transaction([&] {
    for (std::string_view table : replicatedTableNames) {
      const std::string description = rawTableDescription(table).dump();
      for (const auto& operation : kOperations) {
        // Trigger names follow table_suffix; for example, table notes gets notes_insert,
        // notes_update and notes_delete.
        const std::string trigger = std::string(table) + "_" + std::string(operation.suffix);
        database.execute("DROP TRIGGER IF EXISTS \"" + trigger + "\"");
        // The description is serialized once per table and passed as text, together with the
        // trigger name and the operation word.
        database.select("SELECT powersync_create_raw_table_crud_trigger(?, ?, ?)",
                        {description, trigger, std::string(operation.word)});
      }
    }
  });
}

}  // namespace velmo
