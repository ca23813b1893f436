/*
 * Defines the local schema's indexes once, as an X-macro list, and turns that list into typed
 * objects. Each VELMO_SCHEMA_INDEXES entry gives, in order, a member name, an IndexKind token, the
 * SQL index name, the table and one or more columns. SchemaIndexes expands the list with a
 * member-making macro, so each entry becomes one const Index field, and all() gathers them. The
 * Index objects keep string_views into the entries' string literals, which have static storage, so
 * the views stay valid for as long as the program runs. The member macro is #undef'd after the
 * struct, so code that includes this header sees only the list macro, which it can expand again
 * with its own INDEX macro.
 */
#pragma once

#include <vector>

#include "velmo/local_db/index.h"

namespace velmo {

// The schema's indexes, in creation order: the owner, reference, order, trash
// and state columns of each table, and the unique indexes that keep one link
// row per pair, one occurrence per rule and day, one sidebar placement per
// user and item, and one smart-list order row per list and task. Some names
// predate their columns (task_attachments_checksum covers task_id alone).
#define VELMO_SCHEMA_INDEXES(INDEX) \
  INDEX(tasksAccessScopeId, plain, "tasks_access_scope_id", "tasks", "access_scope_id") \
  INDEX(tasksUserId, plain, "tasks_user_id", "tasks", "user_id") \
  INDEX(tasksStatus, plain, "tasks_status", "tasks", "status") \
  INDEX(tasksHomeType, plain, "tasks_home_type", "tasks", "home_type") \
  INDEX(tasksAreaId, plain, "tasks_area_id", "tasks", "area_id") \
  INDEX(tasksProjectId, plain, "tasks_project_id", "tasks", "project_id") \
  INDEX(tasksSectionId, plain, "tasks_section_id", "tasks", "section_id") \
  INDEX(tasksWhenKind, plain, "tasks_when_kind", "tasks", "when_kind") \
  INDEX(tasksWhenOn, plain, "tasks_when_on", "tasks", "when_on") \
  INDEX(tasksDeadlineOn, plain, "tasks_deadline_on", "tasks", "deadline_on") \
  INDEX(tasksSortKey, plain, "tasks_sort_key", "tasks", "sort_key") \
  INDEX(tasksDeletedAt, plain, "tasks_deleted_at", "tasks", "deleted_at") \
  INDEX(tasksTrashGroupId, plain, "tasks_trash_group_id", "tasks", "trash_group_id") \
  INDEX(taskChecklistItemsAccessScopeId, plain, "task_checklist_items_access_scope_id", \
        "task_checklist_items", "access_scope_id") \
  INDEX(taskChecklistItemsUserId, plain, "task_checklist_items_user_id", "task_checklist_items", "user_id") \
  INDEX(taskChecklistItemsTaskId, plain, "task_checklist_items_task_id", "task_checklist_items", "task_id") \
  INDEX(taskChecklistItemsSortKey, plain, "task_checklist_items_sort_key", "task_checklist_items", "sort_key") \
  INDEX(taskChecklistItemsDeletedAt, plain, "task_checklist_items_deleted_at", "task_checklist_items", "deleted_at") \
  INDEX(tagsUserId, plain, "tags_user_id", "tags", "user_id") \
  INDEX(tagsParentTagId, plain, "tags_parent_tag_id", "tags", "parent_tag_id") \
  INDEX(tagsSortKey, plain, "tags_sort_key", "tags", "sort_key") \
  INDEX(tagsDeletedAt, plain, "tags_deleted_at", "tags", "deleted_at") \
  INDEX(taskTagsTaskId, plain, "task_tags_task_id", "task_tags", "task_id") \
  INDEX(taskTagsTagId, plain, "task_tags_tag_id", "task_tags", "tag_id") \
  INDEX(taskTagsUserId, plain, "task_tags_user_id", "task_tags", "user_id") \
  INDEX(taskTagsDeletedAt, plain, "task_tags_deleted_at", "task_tags", "deleted_at") \
  INDEX(taskTagsTaskIdTagIdUnique, unique, "task_tags_task_id_tag_id_unique", "task_tags", "task_id", "tag_id") \
  INDEX(taskViewsUserId, plain, "task_views_user_id", "task_views", "user_id") \
  INDEX(taskAttachmentsTaskId, plain, "task_attachments_task_id", "task_attachments", "task_id") \
  INDEX(taskAttachmentsAccessScopeId, plain, "task_attachments_access_scope_id", \
        "task_attachments", "access_scope_id") \
  INDEX(taskAttachmentsUserId, plain, "task_attachments_user_id", "task_attachments", "user_id") \
  INDEX(taskAttachmentsChecksum, plain, "task_attachments_checksum", "task_attachments", "task_id") \
  INDEX(taskAttachmentsDeletedAt, plain, "task_attachments_deleted_at", "task_attachments", "deleted_at") \
  INDEX(attachmentFilesUserId, plain, "attachment_files_user_id", "attachment_files", "user_id") \
  INDEX(attachmentFilesState, plain, "attachment_files_state", "attachment_files", "device_state") \
  INDEX(recurrenceRulesAccessScopeId, plain, "recurrence_rules_access_scope_id", \
        "recurrence_rules", "access_scope_id") \
  INDEX(recurrenceRulesUserId, plain, "recurrence_rules_user_id", "recurrence_rules", "user_id") \
  INDEX(recurrenceOccurrencesRuleDate, unique, "recurrence_occurrences_rule_date", \
        "recurrence_occurrences", "recurrence_rule_id", "occurrence_on") \
  INDEX(recurrenceOccurrencesTaskId, plain, "recurrence_occurrences_task_id", "recurrence_occurrences", "task_id") \
  INDEX(projectsAccessScopeId, plain, "projects_access_scope_id", "projects", "access_scope_id") \
  INDEX(projectsUserId, plain, "projects_user_id", "projects", "user_id") \
  INDEX(projectsAreaId, plain, "projects_area_id", "projects", "area_id") \
  INDEX(projectsStatus, plain, "projects_status", "projects", "status") \
  INDEX(projectsSortKey, plain, "projects_sort_key", "projects", "sort_key") \
  INDEX(projectsDeletedAt, plain, "projects_deleted_at", "projects", "deleted_at") \
  INDEX(projectsTrashGroupId, plain, "projects_trash_group_id", "projects", "trash_group_id") \
  INDEX(projectTagsProjectId, plain, "project_tags_project_id", "project_tags", "project_id") \
  INDEX(projectTagsTagId, plain, "project_tags_tag_id", "project_tags", "tag_id") \
  INDEX(projectTagsUserId, plain, "project_tags_user_id", "project_tags", "user_id") \
  INDEX(projectTagsDeletedAt, plain, "project_tags_deleted_at", "project_tags", "deleted_at") \
  INDEX(projectTagsProjectIdTagIdUnique, unique, "project_tags_project_id_tag_id_unique", \
        "project_tags", "project_id", "tag_id") \
  INDEX(projectSectionsProjectId, plain, "project_sections_project_id", "project_sections", "project_id") \
  INDEX(projectSectionsAccessScopeId, plain, "project_sections_access_scope_id", \
        "project_sections", "access_scope_id") \
  INDEX(projectSectionsUserId, plain, "project_sections_user_id", "project_sections", "user_id") \
  INDEX(projectSectionsStatus, plain, "project_sections_status", "project_sections", "status") \
  INDEX(projectSectionsSortKey, plain, "project_sections_sort_key", "project_sections", "sort_key") \
  INDEX(projectSectionsDeletedAt, plain, "project_sections_deleted_at", "project_sections", "deleted_at") \
  INDEX(projectSectionsTrashGroupId, plain, "project_sections_trash_group_id", "project_sections", "trash_group_id") \
  INDEX(areasAccessScopeId, plain, "areas_access_scope_id", "areas", "access_scope_id") \
  INDEX(areasUserId, plain, "areas_user_id", "areas", "user_id") \
  INDEX(areasParentAreaId, plain, "areas_parent_area_id", "areas", "parent_area_id") \
  INDEX(areasStatus, plain, "areas_status", "areas", "status") \
  INDEX(areasSortKey, plain, "areas_sort_key", "areas", "sort_key") \
  INDEX(areasDeletedAt, plain, "areas_deleted_at", "areas", "deleted_at") \
  INDEX(areasTrashGroupId, plain, "areas_trash_group_id", "areas", "trash_group_id") \
  INDEX(areaTagsAreaId, plain, "area_tags_area_id", "area_tags", "area_id") \
  INDEX(areaTagsTagId, plain, "area_tags_tag_id", "area_tags", "tag_id") \
  INDEX(areaTagsUserId, plain, "area_tags_user_id", "area_tags", "user_id") \
  INDEX(areaTagsDeletedAt, plain, "area_tags_deleted_at", "area_tags", "deleted_at") \
  INDEX(areaTagsAreaIdTagIdUnique, unique, "area_tags_area_id_tag_id_unique", "area_tags", "area_id", "tag_id") \
  INDEX(importedEntitySourcesUserId, plain, "imported_entity_sources_user_id", "imported_entity_sources", "user_id") \
  INDEX(importedEntitySourcesEntityId, plain, "imported_entity_sources_entity_id", \
        "imported_entity_sources", "entity_id") \
  INDEX(sidebarPlacementsUserId, plain, "sidebar_placements_user_id", "sidebar_placements", "user_id") \
  INDEX(sidebarPlacementsUserItemUnique, unique, "sidebar_placements_user_item_unique", \
        "sidebar_placements", "user_id", "item_key") \
  INDEX(smartListsUserId, plain, "smart_lists_user_id", "smart_lists", "user_id") \
  INDEX(smartListsTrashGroupId, plain, "smart_lists_trash_group_id", "smart_lists", "trash_group_id") \
  INDEX(smartListTaskOrdersUserId, plain, "smart_list_task_orders_user_id", "smart_list_task_orders", "user_id") \
  INDEX(smartListTaskOrdersTaskId, plain, "smart_list_task_orders_task_id", "smart_list_task_orders", "task_id") \
  INDEX(smartListTaskOrdersSmartListIdTaskIdUnique, unique, "smart_list_task_orders_smart_list_id_task_id_unique", \
        "smart_list_task_orders", "smart_list_id", "task_id")

// Expands one list entry into a const Index field. The kind token is appended to IndexKind::, and
// the trailing arguments, one per column, become the braced column list in the order given. For
// example, the task_tags pair entry expands to const Index
// taskTagsTaskIdTagIdUnique{"task_tags_task_id_tag_id_unique", IndexKind::unique, "task_tags",
// {"task_id", "tag_id"}}; and its isUnique() is true. An entry must name at least one column,
// because the column list is built only from the variadic arguments.
#define VELMO_DETAIL_INDEX_MEMBER(object, kind, name, table, ...) \
  const Index object{name, IndexKind::kind, table, {__VA_ARGS__}};

// One index object per index, named after it.
struct SchemaIndexes {
  // Each entry in the list becomes one field, declared and initialized in list order, so the
  // list's order is the declaration order of these fields. Code reaches a single index by its
  // field name, as in indexes().tasksUserId. Adding an index means adding one INDEX line to the
  // list at the point where it should be created. Because the fields are const, a SchemaIndexes
  // object cannot be assigned to after it is built.
  VELMO_SCHEMA_INDEXES(VELMO_DETAIL_INDEX_MEMBER)

  // Every index, in creation order.
  std::vector<const Index*> all() const;
};

#undef VELMO_DETAIL_INDEX_MEMBER

}  // namespace velmo
