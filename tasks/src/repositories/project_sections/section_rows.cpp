/*
 * Inserts one active section row with a new app id, the same timestamp for creation and update,
 * and the next clock sort key, then returns the id. The caller reads the row back or maps it.
 */
#include "section_rows.h"

#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

std::string insertSectionRow(LocalDatabase& database, const LocalTaskScope& scope, ClockSortKeys& sortKeys,
                             const std::string& projectId, const std::string& title, Instant now) {
  const std::string nowText = formatStorageTimestamp(now);
  const std::string id = newAppId(now);
  database.projectSections().insert(ProjectSectionsCompanion::insert({
      .id = id,
      .accessScopeId = scope.accessScopeId,
      .userId = scope.userId,
      .projectId = projectId,
      .title = title,
      .status = ProjectSectionStatus::active,
      .sortKey = sortKeys.next(now),
      .createdAt = nowText,
      .updatedAt = nowText,
  }));
  return id;
}

}  // namespace velmo
