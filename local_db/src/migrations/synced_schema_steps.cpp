/*
 * Defines the steps to schema versions 26 through 38 and publishes them, in version order, as
 * kSyncedSchemaSteps, which runVersionStep indexes by version minus 26. Step 26 drops the local
 * tables and builds the full current schema, so a file that went through it already holds what
 * every later step adds. For that reason the later steps check with hasColumn or use IF NOT EXISTS
 * before changing anything. Steps that change columns of tasks or of the tag link tables drop
 * those tables' capture triggers first.
 */
#include <array>
#include <string>

#include "migrations/schema_creation.h"
#include "migrations/step_helpers.h"
#include "migrations/version_steps.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

using migration_steps::addColumnIfMissing;
using migration_steps::dropCaptureTriggers;
using migration_steps::hasColumn;
using migration_steps::runStatements;

// The synced schema replaces the local one. Rows are not carried over: the
// sync service supplies them again.
void version26(LocalDatabase& database) {
  for (const char* table :
       {"task_tags", "project_tags", "area_tags", "task_checklist_items", "project_sections", "attachment_files",
        "task_attachments", "recurrence_occurrences", "recurrence_rules", "tasks", "projects", "areas", "tags",
        "sidebar_placements", "smart_lists", "task_view_configurations", "imported_entity_sources"}) {
    // IF EXISTS lets a file that lacks any of these tables pass; the rows of every listed table
    // are lost.
    database.execute(std::string("DROP TABLE IF EXISTS ") + table);
  }
  // This builds the current schema, not the version-26 one, which is why each later step must
  // allow for finding its change already made.
  createSchemaEntities(database);
}

void version27(LocalDatabase& database) {
  // Older placement rows had no id. Each one gets a random string in the version-4 UUID text form,
  // so the rebuilt table's NOT NULL primary key can take the row.
  if (!hasColumn(database, "sidebar_placements", "id")) {
    runStatements(
        database,
        {
            "ALTER TABLE sidebar_placements ADD COLUMN id TEXT",
            "UPDATE sidebar_placements SET id = lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || "
            "substr(hex(randomblob(2)), 2) || '-' || substr('89ab', abs(random()) % 4 + 1, 1) || "
            "substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))) WHERE id IS NULL",
        });
  }
  // The table is rebuilt by copy and rename, because SQLite cannot add a primary key to an
  // existing table. Both indexes are created again on the renamed table. This runs even when the
  // table is already current, and then it only rebuilds it.
  runStatements(
      database,
      {
          "PRAGMA foreign_keys = OFF",
          "CREATE TABLE sidebar_placements_v27 (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, item_key TEXT NOT "
          "NULL, region TEXT NOT NULL, position INTEGER NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
          "INSERT INTO sidebar_placements_v27 (id, user_id, item_key, region, position, created_at, updated_at) "
          "SELECT id, user_id, item_key, region, position, created_at, updated_at FROM sidebar_placements",
          "DROP TABLE sidebar_placements",
          "ALTER TABLE sidebar_placements_v27 RENAME TO sidebar_placements",
          "CREATE INDEX IF NOT EXISTS sidebar_placements_user_id ON sidebar_placements(user_id)",
          "CREATE UNIQUE INDEX IF NOT EXISTS sidebar_placements_user_item_unique ON sidebar_placements(user_id, "
          "item_key)",
          "PRAGMA foreign_keys = ON",
      });
}

void version28(LocalDatabase& database) {
  // IF NOT EXISTS leaves in place a table that step 26 already made.
  database.execute(
      "CREATE TABLE IF NOT EXISTS sync_rejections (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, table_name "
      "TEXT NOT NULL, row_id TEXT NOT NULL, operation TEXT NOT NULL, reason_code TEXT NOT NULL, message TEXT NOT NULL, "
      "created_at TEXT NOT NULL)");
}

void version29(LocalDatabase& database) {
  addColumnIfMissing(database, "sync_rejections", "seen_at", "ALTER TABLE sync_rejections ADD COLUMN seen_at TEXT");
}

// Reminders become a time of day.
void version30(LocalDatabase& database) {
  dropCaptureTriggers(database, "tasks");
  // The check lets a file without reminder_at pass; old reminder values are dropped, not converted
  // to a time.
  if (hasColumn(database, "tasks", "reminder_at")) database.execute("ALTER TABLE tasks DROP COLUMN reminder_at");
  addColumnIfMissing(database, "tasks", "reminder_time", "ALTER TABLE tasks ADD COLUMN reminder_time TEXT");
}

void version31(LocalDatabase& database) {
  // Only a table that still has row_detail_level_key is converted; without it the step does
  // nothing.
  if (!hasColumn(database, "task_view_configurations", "row_detail_level_key")) return;
  // The new columns are added before the UPDATE reads the old key, and the old key is dropped
  // after it. E.g. 'compact' gives show_task_home 0 and show_notes_preview 0, 'detailed' gives 1
  // and 1, and any other key gives 1 and 0.
  runStatements(
      database,
      {
          "ALTER TABLE task_view_configurations ADD COLUMN show_tags INTEGER NOT NULL DEFAULT 1",
          "ALTER TABLE task_view_configurations ADD COLUMN show_task_home INTEGER NOT NULL DEFAULT 1",
          "ALTER TABLE task_view_configurations ADD COLUMN show_notes_preview INTEGER NOT NULL DEFAULT 0",
          "UPDATE task_view_configurations SET show_task_home = CASE row_detail_level_key WHEN 'compact' THEN 0 ELSE 1 "
          "END, show_notes_preview = CASE row_detail_level_key WHEN 'detailed' THEN 1 ELSE 0 END",
          "ALTER TABLE task_view_configurations DROP COLUMN row_detail_level_key",
          "ALTER TABLE task_view_configurations DROP COLUMN show_notes_excerpt",
      });
}

void version32(LocalDatabase& database) {
  if (hasColumn(database, "task_view_configurations", "completed_visibility_key")) {
    database.execute("ALTER TABLE task_view_configurations DROP COLUMN completed_visibility_key");
  }
}

// Monthly and yearly patterns; weekdays belong to weekly rules only.
void version33(LocalDatabase& database) {
  // The default of '[]' gives every existing rule an empty pattern list.
  for (const std::string column : {"monthly_patterns", "yearly_patterns"}) {
    addColumnIfMissing(database, "recurrence_rules", column,
                       "ALTER TABLE recurrence_rules ADD COLUMN " + column + " TEXT NOT NULL DEFAULT '[]'");
  }
  // Clears the weekday list of every rule whose frequency is not weekly, so only weekly rules keep
  // weekdays.
  database.execute("UPDATE recurrence_rules SET days_of_week = '[]' WHERE frequency != 'weekly'");
}

void version34(LocalDatabase& database) {
  addColumnIfMissing(database, "smart_lists", "trash_group_id",
                     "ALTER TABLE smart_lists ADD COLUMN trash_group_id TEXT");
  // IF NOT EXISTS lets this run on a table that already has the index.
  database.execute("CREATE INDEX IF NOT EXISTS smart_lists_trash_group_id ON smart_lists(trash_group_id)");
}

// Saved views replace the view configurations, which are not carried over.
void version35(LocalDatabase& database) {
  // The old table goes with its rows. active_task_views keys on (user_id, scope_id), so it holds
  // at most one view per user and scope.
  runStatements(
      database,
      {
          "DROP TABLE IF EXISTS task_view_configurations",
          "CREATE TABLE IF NOT EXISTS task_views (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, scope_kind TEXT "
          "NOT NULL, system_list_id TEXT, area_id TEXT, project_id TEXT, smart_list_id TEXT, name TEXT NOT NULL, "
          "filters TEXT NOT NULL, sort_key TEXT NOT NULL, group_key TEXT NOT NULL, show_tags INTEGER NOT NULL DEFAULT "
          "1 CHECK (\"show_tags\" IN (0, 1)), show_task_home INTEGER NOT NULL DEFAULT 1 CHECK (\"show_task_home\" IN "
          "(0, 1)), show_notes_preview INTEGER NOT NULL DEFAULT 0 CHECK (\"show_notes_preview\" IN (0, 1)), "
          "show_projects INTEGER NOT NULL DEFAULT 1 CHECK (\"show_projects\" IN (0, 1)), position INTEGER NOT NULL, "
          "created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS task_views_user_id ON task_views(user_id)",
          "CREATE TABLE IF NOT EXISTS active_task_views (user_id TEXT NOT NULL, scope_id TEXT NOT NULL, view_id TEXT "
          "NOT NULL, PRIMARY KEY (user_id, scope_id))",
      });
}

// Tag links gain an owner: the owner of their tag.
void version36(LocalDatabase& database) {
  // The same change runs for each of the three link tables.
  for (const std::string table : {"task_tags", "project_tags", "area_tags"}) {
    dropCaptureTriggers(database, table);
    if (!hasColumn(database, table, "user_id")) {
      // NOT NULL needs a default for the rows already there; the empty string holds until the
      // UPDATE below.
      database.execute("ALTER TABLE " + table + " ADD COLUMN user_id TEXT NOT NULL DEFAULT ''");
      // Each link takes the user_id of its tag row; a link whose tag is missing keeps ''.
      database.execute("UPDATE " + table + " SET user_id = COALESCE((SELECT tags.user_id FROM tags WHERE tags.id = " +
                       table + ".tag_id), '')");
    }
    // This runs whether or not the column was just added.
    database.execute("CREATE INDEX IF NOT EXISTS " + table + "_user_id ON " + table + "(user_id)");
  }
}

// Takes the place of step 37, which changes nothing, so every later step stays at index version
// minus 26.
void noSchemaChange(LocalDatabase&) {}

void version38(LocalDatabase& database) {
  // Both references are deferred, so they are checked at commit and the rows of one transaction
  // can be written in any order. The unique index allows one order row per smart list and task.
  runStatements(
      database,
      {
          "CREATE TABLE IF NOT EXISTS smart_list_task_orders (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, "
          "smart_list_id TEXT NOT NULL REFERENCES smart_lists(id) DEFERRABLE INITIALLY DEFERRED, task_id TEXT NOT "
          "NULL REFERENCES tasks(id) DEFERRABLE INITIALLY DEFERRED, sort_key TEXT NOT NULL, created_at TEXT NOT NULL, "
          "updated_at TEXT NOT NULL)",
          "CREATE INDEX IF NOT EXISTS smart_list_task_orders_user_id ON smart_list_task_orders(user_id)",
          "CREATE INDEX IF NOT EXISTS smart_list_task_orders_task_id ON smart_list_task_orders(task_id)",
          "CREATE UNIQUE INDEX IF NOT EXISTS smart_list_task_orders_smart_list_id_task_id_unique ON "
          "smart_list_task_orders(smart_list_id, task_id)",
      });
}

}  // namespace

// Index i holds the step to version 26 + i: index 11 is version 37 and index 12 is version 38.
const std::array<VersionStep, 13> kSyncedSchemaSteps = {
    version26, version27, version28, version29, version30,      version31, version32,
    version33, version34, version35, version36, noSchemaChange, version38,
};

}  // namespace velmo
