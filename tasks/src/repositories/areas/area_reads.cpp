// Areas read with their tags, their live lists, and the creation of root and
// child areas.

#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/domain/container_order_keys.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/area_repository.h"
#include "../tagged_rows.h"

namespace velmo {
namespace {

using E = SqlExpression;

// Names the table, its tag link table and its link column, so that taggedRowsQuery can join areas
// with their tags.
const TaggedTable kAreasWithTags{"areas", "area_tags", "area_id"};

// isTrashed reflects only whether deletedAt is set. The status is copied separately.
Area toArea(const AreaRecord& row, std::vector<Tag> tags) {
  return Area(Area::Fields{
      .id = row.id,
      .title = row.title,
      .parentAreaId = row.parentAreaId,
      .notes = row.notes,
      .status = row.status,
      .tags = std::move(tags),
      .isTrashed = row.deletedAt.has_value(),
  });
}

// Columns carry the areas. prefix so that these conditions stay unambiguous inside the tag join.
E inScope(const LocalTaskScope& scope) { return E::withArgument("areas.access_scope_id = ?", scope.accessScopeId); }
E withId(const std::string& id) { return E::withArgument("areas.id = ?", id); }
const E kActiveAndLive = E::literal("areas.status = 'active' AND areas.deleted_at IS NULL");

constexpr const char* kBlankTitle = "Area title cannot be empty.";

}  // namespace

AreaRepositoryImpl::AreaRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks)
    : database_(database),
      scope_(std::move(scope)),
      clocks_(std::move(clocks)),
      queue_(SerializedWriteQueue::forOwner(database)) {}

std::unique_ptr<AreaRepositoryImpl> createLocalAreaRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks) {
  return std::make_unique<AreaRepositoryImpl>(database, std::move(scope), std::move(clocks));
}

// Runs the tag-joined query for the condition, then folds the rows into one Area each, with its
// tags attached, through toArea.
std::vector<Area> AreaRepositoryImpl::readAreas(const SqlExpression& condition) {
  const E query = taggedRowsQuery(kAreasWithTags, scope_.userId, condition);
  return assembleTaggedRows<Area>(database_.areas(), database_.select(query.sql, query.args), toArea);
}

// The query text tells watchQuery what to track, and each rerun calls readAreas with the condition
// captured by value. The reader also captures this, so the repository must outlive its
// subscribers.
Observable<std::vector<Area>> AreaRepositoryImpl::watchAreas(SqlExpression condition) {
  const E query = taggedRowsQuery(kAreasWithTags, scope_.userId, condition);
  return streams_.watchQuery<std::vector<Area>>(query.sql, [this, condition] { return readAreas(condition); });
}

Observable<std::vector<Area>> AreaRepositoryImpl::watchActiveAreas() {
  return watchAreas(allOf({inScope(scope_), kActiveAndLive}));
}

Observable<std::vector<Area>> AreaRepositoryImpl::watchAllAreas() { return watchAreas(inScope(scope_)); }

// Emits the first match, or an empty optional. No active filter applies here, so trashed and
// inactive areas are included.
Observable<std::optional<Area>> AreaRepositoryImpl::watchArea(const std::string& id) {
  return watchAreas(allOf({withId(id), inScope(scope_)})).map([](const std::vector<Area>& areas) {
    return areas.empty() ? std::optional<Area>() : std::optional<Area>(areas.front());
  });
}

// Returns an area of any status, trashed ones included. readActiveArea narrows this to live,
// active areas.
std::optional<Area> AreaRepositoryImpl::readArea(const std::string& id) {
  auto areas = readAreas(allOf({withId(id), inScope(scope_)}));
  if (areas.empty()) return std::nullopt;
  return std::move(areas.front());
}

std::optional<Area> AreaRepositoryImpl::readActiveArea(const std::string& id) {
  auto areas = readAreas(allOf({withId(id), inScope(scope_), kActiveAndLive}));
  if (areas.empty()) return std::nullopt;
  return std::move(areas.front());
}

// Throws a not-found failure carrying "area" and the id. The write methods rely on this to reject
// missing, trashed or inactive areas.
Area AreaRepositoryImpl::requireActiveArea(const std::string& id) {
  auto area = readActiveArea(id);
  if (!area) throw TaskFailureException(TaskNotFoundFailure{"area", id});
  return std::move(*area);
}

// Joins areaOrderKeyPrefix for the parent with the next key from sortKeys_ for the current time.
std::string AreaRepositoryImpl::nextAreaSortKey(const std::optional<std::string>& parentAreaId) {
  return areaOrderKeyPrefix(parentAreaId) + sortKeys_.next(clocks_.utc());
}

// Validates the trimmed title before writing, then requires any parent to be an active root,
// because child areas cannot contain areas. A caller-given id is used as it is; otherwise a new
// one is made from the current time. The row is then read back so the result shows the stored
// values.
Result<Area, TaskFailure> AreaRepositoryImpl::insertArea(const std::optional<std::string>& parentAreaId,
                                                         const std::string& title,
                                                         const std::optional<std::string>& id) {
  const std::string trimmed(trimWhiteSpace(title));
  if (trimmed.empty()) return std::unexpected(TaskFailure(TaskValidationFailure{kBlankTitle}));
  return runWrite([&] {
    if (parentAreaId) {
      const Area parent = requireActiveArea(*parentAreaId);
      if (parent.parentAreaId) throw TaskFailureException(TaskValidationFailure{"Child Areas cannot contain Areas."});
    }
    const Instant now = clocks_.utc();
    const std::string nowText = formatStorageTimestamp(now);
    const std::string areaId = id.value_or(newAppId(now));
    database_.areas().insert(AreasCompanion::insert({
        .id = areaId,
        .accessScopeId = scope_.accessScopeId,
        .userId = scope_.userId,
        .parentAreaId = parentAreaId,
        .title = trimmed,
        .status = AreaStatus::active,
        .sortKey = nextAreaSortKey(parentAreaId),
        .createdAt = nowText,
        .updatedAt = nowText,
    }));
    auto area = readArea(areaId);
    // Failing to read back a row that was just inserted is raised as a state error, not as a task
    // failure.
    if (!area) throw StateError("A created area could not be read back.");
    return std::move(*area);
  });
}

Result<Area, TaskFailure> AreaRepositoryImpl::createRootArea(const std::string& title,
                                                             const std::optional<std::string>& id) {
  return insertArea(std::nullopt, title, id);
}

Result<Area, TaskFailure> AreaRepositoryImpl::createChildArea(const std::string& parentAreaId, const std::string& title,
                                                              const std::optional<std::string>& id) {
  return insertArea(parentAreaId, title, id);
}

}  // namespace velmo
