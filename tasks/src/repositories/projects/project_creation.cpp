// New projects: the insertion that creation, duplication and conversion share.

#include "velmo/tasks/domain/container_order_keys.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/project_repository.h"

namespace velmo {

// The key is the area's prefix followed by the next clock key. Projects in the same area share a
// prefix and sort together.
std::string ProjectRepositoryImpl::nextProjectSortKey(const std::optional<std::string>& areaId) {
  return projectOrderKeyPrefix(areaId) + sortKeys_.next(clocks_.utc());
}

// Trims and rejects a blank title, and requires any given area to be active. It then inserts with
// the supplied id or a new app id. It opens no transaction, so duplication and conversion can call
// it inside theirs.
std::string ProjectRepositoryImpl::insertProject(const std::optional<std::string>& areaId, const std::string& title,
                                                 const std::optional<std::string>& id) {
  const std::string trimmed(trimWhiteSpace(title));
  if (trimmed.empty()) throw TaskFailureException(TaskValidationFailure{"Project title cannot be empty."});
  if (areaId) requireActiveArea(*areaId);
  const Instant now = clocks_.utc();
  const std::string nowText = formatStorageTimestamp(now);
  const std::string projectId = id.value_or(newAppId(now));
  database_.projects().insert(ProjectsCompanion::insert({
      .id = projectId,
      .accessScopeId = scope_.accessScopeId,
      .userId = scope_.userId,
      .areaId = areaId,
      .title = trimmed,
      .status = ProjectStatus::active,
      .sortKey = nextProjectSortKey(areaId),
      .createdAt = nowText,
      .updatedAt = nowText,
  }));
  return projectId;
}

// A project that cannot be read back after its insert raises a StateError, not a task failure.
Result<Project, TaskFailure> ProjectRepositoryImpl::createProject(const std::string& title,
                                                                  const std::optional<std::string>& areaId,
                                                                  const std::optional<std::string>& id) {
  return runWrite([&] {
    const std::string projectId = insertProject(areaId, title, id);
    auto project = readProject(projectId);
    if (!project) throw StateError("A created project could not be read back.");
    return std::move(*project);
  });
}

}  // namespace velmo
