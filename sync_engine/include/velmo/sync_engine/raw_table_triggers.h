#pragma once

#include <array>
#include <string_view>

namespace velmo {

class LocalDatabase;

// The tables whose row changes are captured for upload, in capture order.
inline constexpr std::array<std::string_view, 17> replicatedTableNames = {
    "tasks",          "task_tags",           "task_checklist_items",   "task_attachments", "projects",
    "project_sections", "project_tags",      "areas",                  "area_tags",        "tags",
    "smart_lists",    "sidebar_placements",  "recurrence_rules",       "recurrence_occurrences",
    "sync_rejections", "task_views",         "smart_list_task_orders",
};

// Recreates the insert, update and delete capture triggers of every replicated
// table, when the sync client's upload queue (ps_crud) exists; otherwise does
// nothing. All or nothing: a failing statement undoes the others and throws.
void installPowerSyncRawTableTriggers(LocalDatabase& database);

}  // namespace velmo
