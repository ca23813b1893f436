#pragma once

#include <string>

#include "velmo/local_db/sql_expression.h"

namespace velmo {

// A project's task list: its unarchived tasks of any status, live ones only
// unless the project itself is in Recently Deleted; manual order.
inline SqlExpression projectTasksQuery(const std::string& accessScopeId, const std::string& projectId) {
  return {"SELECT tasks.* FROM tasks JOIN projects ON projects.id = tasks.project_id "
          "WHERE tasks.access_scope_id = ? AND tasks.project_id = ? "
          "AND tasks.status IN ('active', 'completed', 'canceled') AND tasks.archived_at IS NULL "
          "AND (tasks.deleted_at IS NULL OR projects.deleted_at IS NOT NULL) AND projects.access_scope_id = ? "
          "ORDER BY tasks.sort_key DESC, tasks.id DESC",
          {accessScopeId, projectId, accessScopeId}};
}

}  // namespace velmo
