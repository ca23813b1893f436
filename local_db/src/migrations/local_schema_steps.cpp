#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "migrations/step_helpers.h"
#include "migrations/version_steps.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

using migration_steps::addColumnIfMissing;
using migration_steps::hasColumn;
using migration_steps::runStatements;

// Sample tags seeded by the first builds.
void version2(LocalDatabase& database) {
  // Both deletes run as one unit, and the tag links in task_tags go before the tags they point to.
  database.transaction([&] {
    const SqlArgs sampleTags = {"tag-work", "tag-errands", "tag-health", "tag-reading"};
    database.execute("DELETE FROM task_tags WHERE tag_id IN (?, ?, ?, ?)", sampleTags);
    database.execute("DELETE FROM tags WHERE id IN (?, ?, ?, ?)", sampleTags);
  });
}

// The Inbox holds only unscheduled tasks.
void version3(LocalDatabase& database) {
  // The clock's time is floored to milliseconds and stored as milliseconds since the epoch, the
  // unit that version16 later divides by 1000 to read updated_at.
  const auto now = std::chrono::floor<std::chrono::milliseconds>(database.clock()());
  // Clears the home of every Inbox task whose when_kind is anything but 'anytime': area, project
  // and section become NULL and home_type becomes 'none'.
  database.execute(
      "UPDATE tasks SET home_type = 'none', area_id = NULL, project_id = NULL, section_id = NULL, updated_at = ? "
      "WHERE home_type = 'inbox' AND when_kind != 'anytime'",
      {now.time_since_epoch().count()});
}

void version4(LocalDatabase& database) {
  // Creates the per-scope view settings, keyed by the pair (scope_id, view_id). Flags are 0/1
  // integers with defaults, and schema_version marks the version of each row's settings, which
  // later steps step up.
  database.execute(
      "CREATE TABLE task_view_configurations (scope_id TEXT NOT NULL, view_id TEXT NOT NULL, name TEXT NOT NULL, "
      "filters_json TEXT NOT NULL, sort_key TEXT NOT NULL, group_key TEXT NOT NULL, show_notes_excerpt INTEGER NOT "
      "NULL DEFAULT 0, show_projects INTEGER NOT NULL DEFAULT 1, is_active INTEGER NOT NULL DEFAULT 0, "
      "schema_version INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (scope_id, view_id))");
}

void version5(LocalDatabase& database) {
  // Existing rows get completed_visibility_key 'hidden' through the default. Only rows at settings
  // version 1 move to 2; rows at any other version stay as they are.
  runStatements(database,
                {
                    "ALTER TABLE task_view_configurations ADD COLUMN completed_visibility_key TEXT NOT NULL DEFAULT "
                    "'hidden'",
                    "UPDATE task_view_configurations SET schema_version = 2 WHERE schema_version = 1",
                });
}

void version6(LocalDatabase& database) {
  // Moves rows at settings version 2 to 3. Row detail is set on every row, not only the moved
  // ones: 'standard' for the today, anytime and deadlines scopes and 'compact' for all others.
  // Camel-case sort and group keys become hyphenated, so 'deadlineDescending' turns into
  // 'deadline-descending', and any other key is kept by the ELSE branches.
  runStatements(
      database,
      {
          "ALTER TABLE task_view_configurations ADD COLUMN row_detail_level_key TEXT NOT NULL DEFAULT 'standard'",
          "UPDATE task_view_configurations SET schema_version = 3 WHERE schema_version = 2",
          "UPDATE task_view_configurations SET row_detail_level_key = CASE WHEN scope_id IN ('today', 'anytime', "
          "'deadlines') THEN 'standard' ELSE 'compact' END",
          "UPDATE task_view_configurations SET sort_key = CASE sort_key WHEN 'titleAscending' THEN 'title-ascending' "
          "WHEN 'titleDescending' THEN 'title-descending' WHEN 'deadlineAscending' THEN 'deadline-ascending' WHEN "
          "'deadlineDescending' THEN 'deadline-descending' WHEN 'whenAscending' THEN 'when-ascending' WHEN "
          "'whenDescending' THEN 'when-descending' ELSE sort_key END, group_key = CASE group_key WHEN 'whenDate' THEN "
          "'when-date' ELSE group_key END",
      });
}

void version7(LocalDatabase& database) {
  // Creates attachment records and, one-to-one by attachment_id, the device-side file rows that
  // track transfer progress, retries and upload URLs. access_scope_id is nullable here; version17
  // fills in the NULLs and version25 rebuilds the table with the column NOT NULL.
  runStatements(
      database,
      {
          "CREATE TABLE task_attachments (id TEXT NOT NULL PRIMARY KEY, access_scope_id TEXT, user_id TEXT NOT NULL, "
          "task_id TEXT NOT NULL REFERENCES tasks(id), filename TEXT NOT NULL, mime_type TEXT NOT NULL, byte_size "
          "INTEGER NOT NULL, sha256 TEXT NOT NULL, remote_state TEXT NOT NULL, created_at INTEGER NOT NULL, "
          "updated_at INTEGER NOT NULL, deleted_at TEXT)",
          "CREATE INDEX task_attachments_task_id ON task_attachments(task_id)",
          "CREATE INDEX task_attachments_user_id ON task_attachments(user_id)",
          "CREATE INDEX task_attachments_checksum ON task_attachments(task_id, sha256)",
          "CREATE INDEX task_attachments_deleted_at ON task_attachments(deleted_at)",
          "CREATE TABLE attachment_files (attachment_id TEXT NOT NULL PRIMARY KEY REFERENCES task_attachments(id), "
          "user_id TEXT NOT NULL, managed_relative_path TEXT NOT NULL, source_path TEXT, device_state TEXT NOT NULL, "
          "bytes_transferred INTEGER NOT NULL DEFAULT 0, total_bytes INTEGER NOT NULL, retry_count INTEGER NOT NULL "
          "DEFAULT 0, upload_url TEXT, upload_url_expires_at INTEGER, error_code TEXT, created_at INTEGER NOT NULL, "
          "updated_at INTEGER NOT NULL)",
          "CREATE INDEX attachment_files_user_id ON attachment_files(user_id)",
          "CREATE INDEX attachment_files_state ON attachment_files(device_state)",
      });
}

void version8(LocalDatabase& database) {
  // Recurrence rules begin without end_after_count and access_scope_id; version9 and version17 add
  // them.
  database.execute(
      "CREATE TABLE recurrence_rules (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, target_type TEXT NOT NULL, "
      "mode TEXT NOT NULL, frequency TEXT NOT NULL, interval INTEGER NOT NULL, days_of_week TEXT NOT NULL, start_on "
      "TEXT NOT NULL, end_on TEXT, deadline_offset_days INTEGER, reminder_time TEXT, is_active INTEGER NOT NULL, "
      "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL)");
}

void version9(LocalDatabase& database) {
  // The unique index on (recurrence_rule_id, occurrence_on) allows one occurrence row per rule and
  // date, so a second insert for the same pair fails.
  runStatements(
      database,
      {
          "ALTER TABLE recurrence_rules ADD COLUMN end_after_count INTEGER",
          "CREATE TABLE recurrence_occurrences (id TEXT NOT NULL PRIMARY KEY, access_scope_id TEXT NOT NULL, user_id "
          "TEXT NOT NULL, recurrence_rule_id TEXT NOT NULL, task_id TEXT NOT NULL, occurrence_on TEXT NOT NULL, "
          "status TEXT NOT NULL, handled_at INTEGER NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT "
          "NULL)",
          "CREATE UNIQUE INDEX recurrence_occurrences_rule_date ON recurrence_occurrences(recurrence_rule_id, "
          "occurrence_on)",
          "CREATE INDEX recurrence_occurrences_task_id ON recurrence_occurrences(task_id)",
      });
}

void version10(LocalDatabase& database) {
  // Projects start with status 'active' by default; version13 adds their scheduling columns and
  // version16 turns 'archived' projects into deleted ones.
  runStatements(
      database,
      {
          "CREATE TABLE projects (id TEXT NOT NULL PRIMARY KEY, access_scope_id TEXT NOT NULL, user_id TEXT NOT NULL, "
          "area_id TEXT, title TEXT NOT NULL, notes TEXT, status TEXT NOT NULL DEFAULT 'active', completed_at TEXT, "
          "canceled_at TEXT, sort_key TEXT NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, "
          "deleted_at TEXT)",
          "CREATE INDEX projects_access_scope_id ON projects(access_scope_id)",
          "CREATE INDEX projects_user_id ON projects(user_id)",
          "CREATE INDEX projects_area_id ON projects(area_id)",
          "CREATE INDEX projects_status ON projects(status)",
          "CREATE INDEX projects_sort_key ON projects(sort_key)",
          "CREATE INDEX projects_deleted_at ON projects(deleted_at)",
      });
}

void version11(LocalDatabase& database) {
  // Links projects to tags, keyed by the pair, with an index on each side for lookups in either
  // direction.
  runStatements(
      database,
      {
          "CREATE TABLE project_tags (project_id TEXT NOT NULL REFERENCES projects(id), tag_id TEXT NOT NULL "
          "REFERENCES tags(id), created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at TEXT, PRIMARY "
          "KEY (project_id, tag_id))",
          "CREATE INDEX project_tags_project_id ON project_tags(project_id)",
          "CREATE INDEX project_tags_tag_id ON project_tags(tag_id)",
          "CREATE INDEX project_tags_deleted_at ON project_tags(deleted_at)",
      });
}

void version12(LocalDatabase& database) {
  // Sections belong to a project and carry their own status, sort_key and deleted_at; version17
  // gives them an owner and a scope.
  runStatements(database,
                {
                    "CREATE TABLE project_sections (id TEXT NOT NULL PRIMARY KEY, project_id TEXT NOT NULL REFERENCES "
                    "projects(id), title TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'active', sort_key TEXT NOT NULL, "
                    "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at TEXT)",
                    "CREATE INDEX project_sections_project_id ON project_sections(project_id)",
                    "CREATE INDEX project_sections_status ON project_sections(status)",
                    "CREATE INDEX project_sections_sort_key ON project_sections(sort_key)",
                    "CREATE INDEX project_sections_deleted_at ON project_sections(deleted_at)",
                });
}

void version13(LocalDatabase& database) {
  // Existing projects become 'anytime' with a 'day' slot and no when or deadline date.
  runStatements(database, {
                              "ALTER TABLE projects ADD COLUMN when_kind TEXT NOT NULL DEFAULT 'anytime'",
                              "ALTER TABLE projects ADD COLUMN when_on TEXT",
                              "ALTER TABLE projects ADD COLUMN when_slot TEXT NOT NULL DEFAULT 'day'",
                              "ALTER TABLE projects ADD COLUMN deadline_on TEXT",
                          });
}

void version14(LocalDatabase& database) {
  // Areas get the scope, owner, status, sort and deletion columns that projects have, plus a
  // parent_area_id column with its own index.
  runStatements(
      database,
      {
          "CREATE TABLE areas (id TEXT NOT NULL PRIMARY KEY, access_scope_id TEXT NOT NULL, user_id TEXT NOT NULL, "
          "parent_area_id TEXT, title TEXT NOT NULL, notes TEXT, status TEXT NOT NULL DEFAULT 'active', sort_key TEXT "
          "NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at TEXT)",
          "CREATE INDEX areas_access_scope_id ON areas(access_scope_id)",
          "CREATE INDEX areas_user_id ON areas(user_id)",
          "CREATE INDEX areas_parent_area_id ON areas(parent_area_id)",
          "CREATE INDEX areas_status ON areas(status)",
          "CREATE INDEX areas_sort_key ON areas(sort_key)",
          "CREATE INDEX areas_deleted_at ON areas(deleted_at)",
      });
}

void version15(LocalDatabase& database) {
  // Links areas to tags, keyed by the pair, following the same layout as project_tags.
  runStatements(
      database,
      {
          "CREATE TABLE area_tags (area_id TEXT NOT NULL REFERENCES areas(id), tag_id TEXT NOT NULL REFERENCES "
          "tags(id), created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at TEXT, PRIMARY KEY (area_id, "
          "tag_id))",
          "CREATE INDEX area_tags_area_id ON area_tags(area_id)",
          "CREATE INDEX area_tags_tag_id ON area_tags(tag_id)",
          "CREATE INDEX area_tags_deleted_at ON area_tags(deleted_at)",
      });
}

// Archiving gave way to Recently Deleted: deleted and archived rows get trash groups.
void version16(LocalDatabase& database) {
  // Each of the four tables gets trash_group_id and an index named after it, for example
  // tasks_trash_group_id. Rows already deleted get 'legacy-delete-' plus their deleted_at text, so
  // rows deleted at the same instant share a group.
  database.transaction([&] {
    for (const std::string table : {"tasks", "projects", "project_sections", "areas"}) {
      database.execute("ALTER TABLE " + table + " ADD COLUMN trash_group_id TEXT");
      database.execute("CREATE INDEX " + table + "_trash_group_id ON " + table + "(trash_group_id)");
    }
    // The delete updates run first and the archive updates touch only rows with no deleted_at, so
    // a row that was both deleted and archived keeps its delete group. Archived tasks take
    // archived_at as deleted_at when it is set; otherwise updated_at in milliseconds, divided by
    // 1000, is read by datetime as Unix seconds. Archived projects, sections and areas go back to
    // status 'active' and get 'legacy-archive-' plus their id as their own group.
    runStatements(
        database,
        {
            "UPDATE tasks SET trash_group_id = 'legacy-delete-' || deleted_at WHERE deleted_at IS NOT NULL AND "
            "trash_group_id IS NULL",
            "UPDATE projects SET trash_group_id = 'legacy-delete-' || deleted_at WHERE deleted_at IS NOT NULL AND "
            "trash_group_id IS NULL",
            "UPDATE project_sections SET trash_group_id = 'legacy-delete-' || deleted_at WHERE deleted_at IS NOT NULL "
            "AND trash_group_id IS NULL",
            "UPDATE areas SET trash_group_id = 'legacy-delete-' || deleted_at WHERE deleted_at IS NOT NULL AND "
            "trash_group_id IS NULL",
            "UPDATE tasks SET deleted_at = coalesce(archived_at, datetime(updated_at / 1000, 'unixepoch')), "
            "trash_group_id = 'legacy-archive-' || id, archived_at = NULL WHERE archived_at IS NOT NULL AND deleted_at "
            "IS NULL",
            "UPDATE projects SET deleted_at = datetime(updated_at / 1000, 'unixepoch'), trash_group_id = "
            "'legacy-archive-' || id, status = 'active' WHERE status = 'archived' AND deleted_at IS NULL",
            "UPDATE project_sections SET deleted_at = datetime(updated_at / 1000, 'unixepoch'), trash_group_id = "
            "'legacy-archive-' || id, status = 'active' WHERE status = 'archived' AND deleted_at IS NULL",
            "UPDATE areas SET deleted_at = datetime(updated_at / 1000, 'unixepoch'), trash_group_id = "
            "'legacy-archive-' || id, status = 'active' WHERE status = 'archived' AND deleted_at IS NULL",
        });
  });
}

// Rows gain an owner and a scope.
void version17(LocalDatabase& database) {
  // The column defaults give every existing row 'local' as owner and scope.
  // task_view_configurations is rebuilt, because SQLite cannot change a primary key in place:
  // user_id is added to the old table first so the copy can select it, then the rows are copied
  // into a table keyed by (user_id, scope_id, view_id), the old table is dropped and the new one
  // is renamed.
  database.transaction([&] {
    runStatements(
        database,
        {
            "ALTER TABLE project_sections ADD COLUMN access_scope_id TEXT NOT NULL DEFAULT 'local'",
            "ALTER TABLE project_sections ADD COLUMN user_id TEXT NOT NULL DEFAULT 'local'",
            "ALTER TABLE recurrence_rules ADD COLUMN access_scope_id TEXT NOT NULL DEFAULT 'local'",
            "CREATE INDEX project_sections_access_scope_id ON project_sections(access_scope_id)",
            "CREATE INDEX project_sections_user_id ON project_sections(user_id)",
            "CREATE INDEX recurrence_rules_access_scope_id ON recurrence_rules(access_scope_id)",
            "CREATE INDEX recurrence_rules_user_id ON recurrence_rules(user_id)",
            "CREATE INDEX task_attachments_access_scope_id ON task_attachments(access_scope_id)",
            "ALTER TABLE task_view_configurations ADD COLUMN user_id TEXT NOT NULL DEFAULT 'local'",
            "UPDATE task_attachments SET access_scope_id = 'local' WHERE access_scope_id IS NULL",
            "CREATE TABLE task_view_configurations_v17 (user_id TEXT NOT NULL, scope_id TEXT NOT NULL, view_id TEXT "
            "NOT NULL, name TEXT NOT NULL, filters_json TEXT NOT NULL, sort_key TEXT NOT NULL, group_key TEXT NOT "
            "NULL, completed_visibility_key TEXT NOT NULL DEFAULT 'hidden', row_detail_level_key TEXT NOT NULL "
            "DEFAULT 'standard', show_notes_excerpt INTEGER NOT NULL DEFAULT 0, show_projects INTEGER NOT NULL "
            "DEFAULT 1, is_active INTEGER NOT NULL DEFAULT 0, schema_version INTEGER NOT NULL, updated_at INTEGER NOT "
            "NULL, PRIMARY KEY (user_id, scope_id, view_id))",
            "INSERT INTO task_view_configurations_v17 (user_id, scope_id, view_id, name, filters_json, sort_key, "
            "group_key, completed_visibility_key, row_detail_level_key, show_notes_excerpt, show_projects, is_active, "
            "schema_version, updated_at) SELECT user_id, scope_id, view_id, name, filters_json, sort_key, group_key, "
            "completed_visibility_key, row_detail_level_key, show_notes_excerpt, show_projects, is_active, "
            "schema_version, updated_at FROM task_view_configurations",
            "DROP TABLE task_view_configurations",
            "ALTER TABLE task_view_configurations_v17 RENAME TO task_view_configurations",
            "CREATE INDEX task_view_configurations_user_id ON task_view_configurations(user_id)",
        });
  });
}

void version18(LocalDatabase& database) {
  // Adds tags.color only when the column is absent, so a database that already has it passes
  // through.
  addColumnIfMissing(database, "tags", "color", "ALTER TABLE tags ADD COLUMN color TEXT");
}

void version19(LocalDatabase& database) {
  // Every statement uses IF NOT EXISTS, so the step also runs on a database that already has this
  // table; each import source is keyed by (user_id, source_system, source_id).
  runStatements(
      database,
      {
          "CREATE TABLE IF NOT EXISTS imported_entity_sources (user_id TEXT NOT NULL, source_system TEXT NOT NULL "
          "DEFAULT 'things', source_id TEXT NOT NULL, entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, created_at "
          "INTEGER NOT NULL, PRIMARY KEY (user_id, source_system, source_id))",
          "CREATE INDEX IF NOT EXISTS imported_entity_sources_user_id ON imported_entity_sources(user_id)",
          "CREATE INDEX IF NOT EXISTS imported_entity_sources_entity_id ON imported_entity_sources(entity_id)",
      });
}

void version20(LocalDatabase& database) {
  // Sidebar placements are keyed by (user_id, item_key), so each item has one region and position
  // per user.
  runStatements(
      database,
      {
          "CREATE TABLE IF NOT EXISTS sidebar_placements (user_id TEXT NOT NULL, item_key TEXT NOT NULL, region TEXT "
          "NOT NULL, position INTEGER NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY "
          "(user_id, item_key))",
          "CREATE INDEX IF NOT EXISTS sidebar_placements_user_id ON sidebar_placements(user_id)",
      });
}

void version21(LocalDatabase& database) {
  // conditions_json starts as a version 1 document with an empty condition list. This table's
  // deleted_at is INTEGER, unlike the TEXT deleted_at of the other tables.
  runStatements(
      database,
      {
          "CREATE TABLE IF NOT EXISTS smart_lists (id TEXT NOT NULL PRIMARY KEY, user_id TEXT NOT NULL, title TEXT "
          "NOT NULL, icon_key TEXT, match_mode TEXT NOT NULL DEFAULT 'all', conditions_json TEXT NOT NULL DEFAULT "
          "'{\"version\":1,\"conditions\":[]}', created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, deleted_at "
          "INTEGER)",
          "CREATE INDEX IF NOT EXISTS smart_lists_user_id ON smart_lists(user_id)",
      });
}

// The match mode moves into the conditions document.
void version22(LocalDatabase& database) {
  // Returns early once match_mode is gone, so the step can be repeated. Otherwise json_set copies
  // each row's mode into conditions_json under matchMode before the column is dropped: with mode
  // 'all', the default document gains "matchMode":"all".
  if (!hasColumn(database, "smart_lists", "match_mode")) return;
  runStatements(database,
                {
                    "UPDATE smart_lists SET conditions_json = json_set(conditions_json, '$.matchMode', match_mode)",
                    "ALTER TABLE smart_lists DROP COLUMN match_mode",
                });
}

void version23(LocalDatabase& database) {
  runStatements(database,
                {"DROP INDEX IF EXISTS tasks_assignee_user_id", "DROP INDEX IF EXISTS tasks_updated_by_user_id"});
  std::vector<std::string> columns;
  for (const auto& row : database.select("SELECT name FROM pragma_table_info('tasks')")) {
    columns.push_back(row.text("name"));
  }
  for (const std::string column : {"assignee_user_id", "updated_by_user_id"}) {
    if (std::ranges::find(columns, column) != columns.end()) {
      database.execute("ALTER TABLE tasks DROP COLUMN " + column);
    }
  }
}

void version24(LocalDatabase& database) {
  // The icon update is a plain UPDATE and changes nothing on a second run.
  addColumnIfMissing(database, "smart_lists", "icon_color", "ALTER TABLE smart_lists ADD COLUMN icon_color TEXT");
  database.execute("UPDATE smart_lists SET icon_key = 'calendar-days' WHERE icon_key = 'calendar'");
}

// The foreign_keys switches are no-ops inside the migration's transaction;
// they do no harm, as no connection enforces references.
void version25(LocalDatabase& database) {
  // Rebuilds task_attachments without the reference to tasks and with access_scope_id NOT NULL
  // DEFAULT 'local'. SELECT * copies columns by position, which lines up because the new table
  // lists the same twelve columns in the same order. The indexes went with the dropped table, so
  // they are created again on the renamed one.
  runStatements(
      database,
      {
          "PRAGMA foreign_keys = OFF",
          "CREATE TABLE task_attachments_v25 (id TEXT NOT NULL PRIMARY KEY, access_scope_id TEXT NOT NULL DEFAULT "
          "'local', user_id TEXT NOT NULL, task_id TEXT NOT NULL, filename TEXT NOT NULL, mime_type TEXT NOT NULL, "
          "byte_size INTEGER NOT NULL, sha256 TEXT NOT NULL, remote_state TEXT NOT NULL, created_at INTEGER NOT NULL, "
          "updated_at INTEGER NOT NULL, deleted_at TEXT)",
          "INSERT INTO task_attachments_v25 SELECT * FROM task_attachments",
          "DROP TABLE task_attachments",
          "ALTER TABLE task_attachments_v25 RENAME TO task_attachments",
          "CREATE INDEX IF NOT EXISTS task_attachments_task_id ON task_attachments(task_id)",
          "CREATE INDEX IF NOT EXISTS task_attachments_access_scope_id ON task_attachments(access_scope_id)",
          "CREATE INDEX IF NOT EXISTS task_attachments_user_id ON task_attachments(user_id)",
          "CREATE INDEX IF NOT EXISTS task_attachments_checksum ON task_attachments(task_id, sha256)",
          "CREATE INDEX IF NOT EXISTS task_attachments_deleted_at ON task_attachments(deleted_at)",
          "PRAGMA foreign_keys = ON",
      });
}

}  // namespace

// Index i holds the step that brings the schema to version i + 2: entry 0 is version2 and entry 23
// is version25, so the order here is the order in which the steps run.
const std::array<VersionStep, 24> kLocalSchemaSteps = {
    version2,  version3,  version4,  version5,  version6,  version7,  version8,  version9,
    version10, version11, version12, version13, version14, version15, version16, version17,
    version18, version19, version20, version21, version22, version23, version24, version25,
};

}  // namespace velmo
