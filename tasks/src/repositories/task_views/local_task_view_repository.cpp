/*
 * Keeps the per-user views of built-in ("system") task lists in task_views and the chosen view per
 * list in active_task_views. watchScope joins the two tables, and ViewStateBuilder turns each
 * emission into a TaskViewState, re-decoding only rows that differ from the previous emission.
 * Equal states are dropped before they reach callers. Writes run on this repository's own queue
 * through write. applyWrites wraps a batch in one queue job and one transaction and sets inBatch_,
 * so the write calls made during the batch run inline. The built-in "all" view uses a per-list,
 * per-user row id, and that row is inserted only when the view is first updated.
 */
#include "velmo/tasks/repositories/task_view_repository.h"

#include <map>
#include <utility>

#include "repositories/insert_or_ignore.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/views/task_view_storage.h"

namespace velmo {
namespace {

// This is the scope_kind written on every inserted row. kListFilter spells the same value out
// literally.
constexpr const char* kScopeKind = "system";

// The rows of one list: the user's, of that built-in list, nothing else.
constexpr const char* kListFilter =
    "task_views.user_id = ? AND task_views.scope_kind = 'system' AND task_views.system_list_id = ? "
    "AND task_views.area_id IS NULL AND task_views.project_id IS NULL AND task_views.smart_list_id IS NULL";

// One stored view with the list's active view id joined to it.
struct StoredView {
  TaskView row;
  // The view id from the joined active_task_views row. It is none when the list has no active row.
  std::optional<std::string> activeViewId;
  bool operator==(const StoredView&) const = default;
};

// The built-in view's stored id is derived from the list key and the user id, so each user and
// each list get their own row.
std::string allRowId(const SystemTaskListScope& scope, const std::string& userId) {
  return taskViewAllId(scope.key(), userId);
}

TaskViewConfig decodeView(const TaskView& row, const SystemTaskListScope& scope, const std::string& allId) {
  return TaskViewConfig{
      .id = row.id == allId ? std::string(kAllTaskViewId) : row.id,
      .name = row.name,
      .filters = decodeTaskViewFilters(row.filters, scope.listId),
      .sort = decodeTaskViewSort(row.sortKey),
      .group = decodeTaskViewGroup(row.groupKey, scope),
      .display = TaskViewDisplayOptions{.rowFields = TaskRowFields{.showTags = row.showTags,
                                                                   .showTaskHome = row.showTaskHome,
                                                                   .showNotesPreview = row.showNotesPreview},
                                        .showProjects = row.showProjects}};
}

// Turns each emission into a state, decoding only the rows that changed since
// the emission before.
class ViewStateBuilder {
 public:
  ViewStateBuilder(SystemTaskListScope scope, std::string userId)
      : scope_(scope), allId_(allRowId(scope, userId)) {}

  TaskViewState build(const std::vector<StoredView>& rows) {
    // A new cache is built for each call, so rows that have disappeared also drop out of cache_.
    std::map<std::string, std::pair<TaskView, TaskViewConfig>> cache;
    std::optional<TaskViewConfig> builtIn;
    std::vector<TaskViewConfig> named;
    for (const auto& stored : rows) {
      const auto earlier = cache_.find(stored.row.id);
      // The previous config is reused only when the whole stored row is equal to the one decoded
      // before.
      TaskViewConfig config = earlier != cache_.end() && earlier->second.first == stored.row
                                  ? earlier->second.second
                                  : decodeView(stored.row, scope_, allId_);
      cache.insert_or_assign(stored.row.id, std::pair(stored.row, config));
      if (config.id == kAllTaskViewId) {
        builtIn = std::move(config);
      } else {
        named.push_back(std::move(config));
      }
    }
    cache_ = std::move(cache);

    TaskViewState state;
    // The built-in view always comes first. Without a stored row, the first view of the list's
    // initial state stands in for it.
    state.views.push_back(builtIn ? std::move(*builtIn) : TaskViewState::initial(scope_).views.front());
    for (auto& view : named) state.views.push_back(std::move(view));
    state.activeViewId = std::string(kAllTaskViewId);
    // The active id is read from the first row. It is kept only if it names a view in the state;
    // otherwise kAllTaskViewId remains.
    if (!rows.empty() && rows.front().activeViewId) {
      for (const auto& view : state.views) {
        if (view.id == *rows.front().activeViewId) state.activeViewId = view.id;
      }
    }
    return state;
  }

 private:
  SystemTaskListScope scope_;
  std::string allId_;
  std::map<std::string, std::pair<TaskView, TaskViewConfig>> cache_;
};

}  // namespace

LocalTaskViewRepository::LocalTaskViewRepository(LocalDatabase& database, LocalTaskScope scope, UtcClock clock)
    : database_(database),
      scope_(std::move(scope)),
      clock_(std::move(clock)),
      // A queue of its own: view writes wait only for each other.
      queue_(std::make_shared<SerializedWriteQueue>(database)) {}

Observable<TaskViewState> LocalTaskViewRepository::watchScope(const SystemTaskListScope& scope) {
  std::string sql = std::string("SELECT task_views.*, active_task_views.view_id AS active_view_id FROM task_views ") +
                    "LEFT JOIN active_task_views ON active_task_views.user_id = task_views.user_id "
                    "AND active_task_views.scope_id = ? WHERE " +
                    kListFilter + " ORDER BY task_views.position ASC, task_views.id ASC";
  // Argument order follows the SQL: the list key for the join's scope_id, then the user id and the
  // list key for kListFilter.
  const SqlArgs args{std::string(scope.key()), scope_.userId, std::string(scope.key())};
  std::function<std::vector<StoredView>()> read = [this, sql, args] {
    std::vector<StoredView> views;
    for (const auto& result : database_.select(sql, args)) {
      // A row that cannot be read at all is left out; the others still show.
      try {
        // Both mapping the row and reading active_view_id are inside the try, so a StateError from
        // either drops only that row.
        views.push_back(StoredView{database_.taskViews().map(result), result.optionalText("active_view_id")});
      } catch (const StateError&) {
      }
    }
    return views;
  };
  Observable<std::vector<StoredView>> rows = streams_.watchQuery(std::move(sql), std::move(read));
  Observable<TaskViewState> states([rows, scope, userId = scope_.userId](Observer<TaskViewState> out) {
    // Each subscriber gets its own builder, so decode caches are never shared between
    // subscriptions.
    auto builder = std::make_shared<ViewStateBuilder>(scope, userId);
    return rows.subscribe([out, builder](const std::vector<StoredView>& result) { out.value(builder->build(result)); },
                          [out](std::exception_ptr error) { out.error(error); });
  });
  // Emissions that rebuild an equal state, for example after a write that changes nothing this
  // list shows, are not passed on.
  return states.distinctUntilChanged();
}

template <class Body>
Result<void, TaskFailure> LocalTaskViewRepository::write(Body&& body) {
  // Outside a batch the body is queued. Inside one it runs immediately, and its exceptions are
  // mapped to TaskFailure just as the queued path returns them.
  if (!inBatch_) return runRepositoryWrite(*queue_, std::forward<Body>(body));
  // Inside a batch: run now, within the batch's job and transaction.
  try {
    std::forward<Body>(body)();
    return {};
  } catch (...) {
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

std::string LocalTaskViewRepository::rowIdFor(const std::string& viewId, const SystemTaskListScope& scope) const {
  // Only the built-in id is translated. Named views use their own id as the row id.
  return viewId == kAllTaskViewId ? allRowId(scope, scope_.userId) : viewId;
}

void LocalTaskViewRepository::insertDefaultAllRow(const SystemTaskListScope& scope, const std::string& nowText) {
  const TaskRowFields fields = scope.defaultRowFields();
  // An existing row is left as it is, so this only supplies defaults the first time.
  insertOrIgnore(database_, TaskViewsCompanion::insert({.id = allRowId(scope, scope_.userId),
                                                        .userId = scope_.userId,
                                                        .scopeKind = kScopeKind,
                                                        .systemListId = std::string(scope.key()),
                                                        .name = std::string(kAllTaskViewName),
                                                        .filters = "[]",
                                                        .sortKey = std::string(storageKey(TaskViewSort::none)),
                                                        .groupKey = std::string(storageKey(scope.defaultGroup())),
                                                        .showTags = fields.showTags,
                                                        .showTaskHome = fields.showTaskHome,
                                                        .showNotesPreview = fields.showNotesPreview,
                                                        .showProjects = true,
                                                        .position = 0,
                                                        .createdAt = nowText,
                                                        .updatedAt = nowText}));
}

Result<void, TaskFailure> LocalTaskViewRepository::createView(const SystemTaskListScope& scope,
                                                              const TaskViewConfig& config, int position) {
  return write([&] {
    const std::string now = formatStorageTimestamp(clock_());
    const TaskRowFields& fields = config.display.rowFields;
    // insertOrIgnore means that creating a view whose row id already exists does nothing and still
    // reports success.
    insertOrIgnore(database_, TaskViewsCompanion::insert({.id = rowIdFor(config.id, scope),
                                                          .userId = scope_.userId,
                                                          .scopeKind = kScopeKind,
                                                          .systemListId = std::string(scope.key()),
                                                          .name = config.name,
                                                          .filters = encodeTaskViewFilters(config.filters),
                                                          .sortKey = std::string(storageKey(config.sort)),
                                                          .groupKey = std::string(storageKey(config.group)),
                                                          .showTags = fields.showTags,
                                                          .showTaskHome = fields.showTaskHome,
                                                          .showNotesPreview = fields.showNotesPreview,
                                                          .showProjects = config.display.showProjects,
                                                          .position = position,
                                                          .createdAt = now,
                                                          .updatedAt = now}));
  });
}

Result<void, TaskFailure> LocalTaskViewRepository::updateView(const SystemTaskListScope& scope,
                                                              const std::string& viewId,
                                                              const TaskViewFieldChanges& changes) {
  // An empty change set returns success without entering the queue.
  if (changes.isEmpty()) return {};
  return write([&] {
    const std::string rowId = rowIdFor(viewId, scope);
    const std::string now = formatStorageTimestamp(clock_());
    database_.transaction([&] {
      // The built-in view has no row until it is first changed.
      if (viewId == kAllTaskViewId) insertDefaultAllRow(scope, now);
      // Only the supplied fields are set. The three row-field flags are always written together.
      TaskViewsCompanion update;
      if (changes.name) update.name = *changes.name;
      if (changes.filters) update.filters = encodeTaskViewFilters(*changes.filters);
      if (changes.sort) update.sortKey = std::string(storageKey(*changes.sort));
      if (changes.group) update.groupKey = std::string(storageKey(*changes.group));
      if (changes.rowFields) {
        update.showTags = changes.rowFields->showTags;
        update.showTaskHome = changes.rowFields->showTaskHome;
        update.showNotesPreview = changes.rowFields->showNotesPreview;
      }
      if (changes.showProjects) update.showProjects = *changes.showProjects;
      update.updatedAt = now;
      // The update is limited to the user's row. An unknown view id updates nothing and still
      // succeeds.
      database_.taskViews().update(update, "id = ? AND user_id = ?", {rowId, scope_.userId});
    });
  });
}

Result<void, TaskFailure> LocalTaskViewRepository::deleteView(const SystemTaskListScope&, const std::string& viewId) {
  // The built-in view cannot be deleted. The call succeeds without a write.
  if (viewId == kAllTaskViewId) return {};
  // Runs as a single statement with no transaction. A missing id deletes nothing.
  return write([&] { database_.execute("DELETE FROM task_views WHERE id = ? AND user_id = ?", {viewId, scope_.userId}); });
}

Result<void, TaskFailure> LocalTaskViewRepository::reorderViews(const SystemTaskListScope& scope,
                                                                const std::vector<std::string>& orderedViewIds) {
  return write([&] {
    const std::string now = formatStorageTimestamp(clock_());
    database_.transaction([&] {
      std::map<std::string, std::int64_t> positions;
      // Reads the stored positions of this list's rows only, so ids from other lists are skipped
      // below.
      for (const auto& row : database_.taskViews().query(std::string("SELECT * FROM task_views WHERE ") + kListFilter,
                                                         {scope_.userId, std::string(scope.key())})) {
        positions.emplace(row.id, row.position);
      }
      // Positions count from 1: the built-in view holds index 0 of the order.
      for (std::size_t index = 0; index < orderedViewIds.size(); ++index) {
        const std::string& id = orderedViewIds[index];
        const auto stored = positions.find(id);
        const auto position = static_cast<std::int64_t>(index) + 1;
        // The built-in id, ids without a row in this list, and rows already at their position get
        // no write. For ["all", "b", "a"], b gets 2 and a gets 3.
        if (id == kAllTaskViewId || stored == positions.end() || stored->second == position) continue;
        TaskViewsCompanion update;
        update.position = position;
        update.updatedAt = now;
        database_.taskViews().update(update, "id = ? AND user_id = ?", {id, scope_.userId});
      }
    });
  });
}

Result<void, TaskFailure> LocalTaskViewRepository::setActiveView(const SystemTaskListScope& scope,
                                                                 const std::string& viewId) {
  return write([&] {
    // This is an upsert keyed by user and list, holding one chosen view per list. The view id is
    // not checked here; watchScope falls back to the built-in view if it names no view.
    database_.activeTaskViews().insertOnConflictUpdate(ActiveTaskViewsCompanion::insert(
        {.userId = scope_.userId, .scopeId = std::string(scope.key()), .viewId = viewId}));
  });
}

Result<void, TaskFailure> LocalTaskViewRepository::applyWrites(const SystemTaskListScope& scope,
                                                               const std::vector<TaskViewWrite>& writes) {
  if (writes.empty()) return {};
  // The whole batch runs as a single queue job. Calling write from inside it would queue again
  // instead of running inside this transaction, which is why inBatch_ exists.
  return runRepositoryWrite(*queue_, [&] {
    database_.transaction([&] {
      inBatch_ = true;
      // The destructor clears inBatch_ on every exit, including when an exception is thrown.
      struct BatchMark {
        bool& flag;
        ~BatchMark() { flag = false; }
      } mark{inBatch_};
      for (const auto& write : writes) {
        auto applied = applyTaskViewWrite(*this, scope, write);
        // The first failed write throws out of the transaction body, so the remaining writes do
        // not run.
        if (!applied) throw TaskFailureException(applied.error());
      }
    });
  });
}

}  // namespace velmo
