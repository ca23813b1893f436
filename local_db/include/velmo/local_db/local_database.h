#pragma once

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/base/utc_clock.h"
#include "velmo/local_db/schema_indexes.h"
#include "velmo/local_db/sql_executor.h"
#include "velmo/local_db/sqlite_connection.h"
#include "velmo/local_db/tables/active_task_views_table.h"
#include "velmo/local_db/tables/area_tags_table.h"
#include "velmo/local_db/tables/areas_table.h"
#include "velmo/local_db/tables/attachment_files_table.h"
#include "velmo/local_db/tables/imported_entity_sources_table.h"
#include "velmo/local_db/tables/project_sections_table.h"
#include "velmo/local_db/tables/project_tags_table.h"
#include "velmo/local_db/tables/projects_table.h"
#include "velmo/local_db/tables/recurrence_occurrences_table.h"
#include "velmo/local_db/tables/recurrence_rules_table.h"
#include "velmo/local_db/tables/sidebar_placements_table.h"
#include "velmo/local_db/tables/smart_list_task_orders_table.h"
#include "velmo/local_db/tables/smart_lists_table.h"
#include "velmo/local_db/tables/sync_rejections_table.h"
#include "velmo/local_db/tables/tags_table.h"
#include "velmo/local_db/tables/task_attachments_table.h"
#include "velmo/local_db/tables/task_checklist_items_table.h"
#include "velmo/local_db/tables/task_tags_table.h"
#include "velmo/local_db/tables/task_views_table.h"
#include "velmo/local_db/tables/tasks_table.h"
#include "velmo/local_db/written_rows.h"

namespace velmo {

class DatabaseFile;

// The local database of the open account: the schema, one table object per
// table, and the SQL layer (statements, queries, transactions and watched
// queries) over one connection. Used from the application thread only.
//
// Change notifications: every row written on the connection (by our
// statements, by triggers, by the sync extension) marks its table. When a
// transaction commits, the tables it wrote are announced once, after the
// commit, before the call that committed returns; a rollback announces nothing.
class LocalDatabase final : public SqlExecutor {
 public:
  // Installs the sync service's change-capture triggers; present when the
  // database is synced. Schema creation and every upgrade run it last.
  using RawTableSyncHook = std::function<void(LocalDatabase&)>;

  static constexpr int schemaVersion = 38;

  LocalDatabase(std::shared_ptr<SqliteConnection> connection, UtcClock clock, RawTableSyncHook rawTableSyncHook = {});
  ~LocalDatabase() override;
  LocalDatabase(const LocalDatabase&) = delete;
  LocalDatabase& operator=(const LocalDatabase&) = delete;

  // Creates or upgrades the schema. Every other operation does this first, so
  // calling it is only needed to open eagerly.
  void open();
  void close();

  std::int64_t execute(std::string_view sql, const SqlArgs& args = {}) override;
  SqlRows select(std::string_view sql, const SqlArgs& args = {}) override;
  void forEachRow(std::string_view sql, const SqlArgs& args, const RowCallback& onRow) override;

  // Runs the work in a transaction; inside another transaction it joins it
  // through a savepoint. An exception, or a returned std::expected holding an
  // error, rolls the work back (and only the work, when nested).
  template <class Work>
  std::invoke_result_t<Work> transaction(Work&& work);

  // The query's rows now and after each committed transaction that wrote a
  // table the query reads. A failing re-run is reported as an error of the
  // stream, which keeps watching.
  //
  // Every watch holds the database weakly: once the database is gone (or
  // closed) its streams deliver nothing more, and subscribing gives a stream
  // that never delivers. The first value is delivered the way later ones are:
  // at once, unless a delivery is running (a subscriber subscribing from its
  // callback), in which case right after it. No subscriber is ever called
  // from inside its own callback.
  Observable<SqlRows> watch(std::string sql, SqlArgs args = {});

  // The same for any reading of the query: `read` runs it (as the SQL says)
  // now and after each commit that wrote a table it reads.
  template <class T>
  Observable<T> watchQuery(std::string sql, std::function<T()> read);

  // The same for a reading of the named tables (lower case).
  template <class T>
  Observable<T> watchTables(std::set<std::string> tables, std::function<T()> read);

  // What was written, for watchers that patch their results instead of
  // reading them again: none at once (read everything), then what each
  // announcement wrote to one of the tables (lower case). Delivered like
  // every watch (see watch).
  Observable<std::shared_ptr<const WrittenRows>> watchWrites(std::set<std::string> tables);

  // From now on, writes to the table also report the old and new values of
  // the column (as text) in WrittenTable::keys. Opens the database.
  void trackColumn(const std::string& table, const std::string& column);

  // True while committed writes wait to be announced (inside a write job,
  // during a transaction, or until the running delivery reaches them): what
  // follows announcements is behind the file until then.
  bool hasUnannouncedWrites() const;

  // The tables written by each committed transaction.
  Observable<TableUpdate> tableUpdates() const { return tableUpdates_.observable(); }

  // While held, committed changes are announced only when the last hold is
  // released. A write job holds them so that subscribers hear of its changes
  // after it has finished, and may then start writes of their own.
  void holdNotifications() { ++notificationHolds_; }
  void releaseNotifications();

  // Announces committed changes from posted work instead of at once: the
  // commits made before that work runs are announced together, so a burst
  // of writes costs every watch one refresh. The storage thread sets its own
  // scheduler; none (the default) announces at once.
  void announceOn(Scheduler* scheduler) { announcer_ = scheduler; }

  bool hasRawTableSyncHook() const { return static_cast<bool>(rawTableSyncHook_); }
  // Runs the hook when there is one.
  void installRawTableSync();

  // Alive exactly as long as the database: what holds the database weakly checks it.
  std::weak_ptr<const void> lifetime() const { return self_; }

  const UtcClock& clock() const { return clock_; }
  SqliteConnection& connection() { return *connection_; }

  TasksTable& tasks() { return tasks_; }
  TaskChecklistItemsTable& taskChecklistItems() { return taskChecklistItems_; }
  TagsTable& tags() { return tags_; }
  TaskTagsTable& taskTags() { return taskTags_; }
  TaskViewsTable& taskViews() { return taskViews_; }
  ActiveTaskViewsTable& activeTaskViews() { return activeTaskViews_; }
  TaskAttachmentsTable& taskAttachments() { return taskAttachments_; }
  AttachmentFilesTable& attachmentFiles() { return attachmentFiles_; }
  RecurrenceRulesTable& recurrenceRules() { return recurrenceRules_; }
  RecurrenceOccurrencesTable& recurrenceOccurrences() { return recurrenceOccurrences_; }
  ProjectsTable& projects() { return projects_; }
  ProjectTagsTable& projectTags() { return projectTags_; }
  ProjectSectionsTable& projectSections() { return projectSections_; }
  AreasTable& areas() { return areas_; }
  AreaTagsTable& areaTags() { return areaTags_; }
  ImportedEntitySourcesTable& importedEntitySources() { return importedEntitySources_; }
  SidebarPlacementsTable& sidebarPlacements() { return sidebarPlacements_; }
  SmartListsTable& smartLists() { return smartLists_; }
  SmartListTaskOrdersTable& smartListTaskOrders() { return smartListTaskOrders_; }
  SyncRejectionsTable& syncRejections() { return syncRejections_; }

  // One index object per index of the schema, e.g. indexes().tasksUserId.
  const SchemaIndexes& indexes() const { return indexes_; }

  // The tables in schema order.
  std::vector<const TableInfo*> allTables() const;
  // The tables in schema order, then the indexes in creation order: what a new
  // file gets, in this order. No views, no triggers.
  std::vector<const SchemaEntity*> allSchemaEntities() const;

  // The one object of type T that belongs to this database, made by `make` on
  // first use and dropped when the database closes: what every user of the
  // database must share (its write queue), found without any global table.
  template <class T, class Make>
  std::shared_ptr<T> attached(Make make) {
    connection_->requireOwnerThread();
    auto& slot = attachments_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<T>(make());
    return std::static_pointer_cast<T>(slot);
  }

 private:
  class TransactionScope;
  struct Watcher;
  struct ChangeTracker;

  void ensureOpen();
  void runOpenSequence();
  void openFile(const DatabaseFile& file);
  // Refuses work inside a transaction that SQLite has rolled back on its own
  // (disk full, I/O error, interrupt): it would otherwise run on its own.
  void requireLiveTransaction() const;
  // Registers a re-run for the tables, runs it once (as a delivery), and keeps
  // it until the subscription ends or the database goes.
  Subscription addWatcher(std::set<std::string> tables, std::function<void(const std::shared_ptr<const WrittenRows>&)> rerun);
  template <class T>
  Observable<T> watchReading(std::function<std::set<std::string>()> tables, std::function<T()> read);
  // Runs first runs of new watchers and announces committed changes, one at a
  // time, never from inside another delivery.
  void deliverTableUpdates();
  bool mayAnnounce() const;
  // Posts the announcement; true when the scheduler ran it at once (inline),
  // which leaves announcing to the delivery running now.
  bool postAnnouncement();

  std::shared_ptr<SqliteConnection> connection_;
  UtcClock clock_;
  RawTableSyncHook rawTableSyncHook_;
  enum class OpenState { closed, opening, open, shut } state_ = OpenState::closed;

  std::unique_ptr<ChangeTracker> changes_;
  Subject<TableUpdate> tableUpdates_;
  int transactionDepth_ = 0;
  int notificationHolds_ = 0;
  bool delivering_ = false;
  Scheduler* announcer_ = nullptr;
  bool announcementPosted_ = false;
  bool announcing_ = false;  // running the posted announcement
  bool* postingAnnouncement_ = nullptr;
  std::map<std::type_index, std::shared_ptr<void>> attachments_;
  // Watches hold this weakly; it dies with the database.
  std::shared_ptr<LocalDatabase*> self_ = std::make_shared<LocalDatabase*>(this);

  TasksTable tasks_{this};
  TaskChecklistItemsTable taskChecklistItems_{this};
  TagsTable tags_{this};
  TaskTagsTable taskTags_{this};
  TaskViewsTable taskViews_{this};
  ActiveTaskViewsTable activeTaskViews_{this};
  TaskAttachmentsTable taskAttachments_{this};
  AttachmentFilesTable attachmentFiles_{this};
  RecurrenceRulesTable recurrenceRules_{this};
  RecurrenceOccurrencesTable recurrenceOccurrences_{this};
  ProjectsTable projects_{this};
  ProjectTagsTable projectTags_{this};
  ProjectSectionsTable projectSections_{this};
  AreasTable areas_{this};
  AreaTagsTable areaTags_{this};
  ImportedEntitySourcesTable importedEntitySources_{this};
  SidebarPlacementsTable sidebarPlacements_{this};
  SmartListsTable smartLists_{this};
  SmartListTaskOrdersTable smartListTaskOrders_{this};
  SyncRejectionsTable syncRejections_{this};
  SchemaIndexes indexes_;
};

// Begins a transaction or a savepoint and ends it exactly once.
class LocalDatabase::TransactionScope {
 public:
  explicit TransactionScope(LocalDatabase& database);
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  void commit();
  void rollback();

 private:
  LocalDatabase& database_;
  int depth_;
  bool done_ = false;
};

template <class T>
Observable<T> LocalDatabase::watchReading(std::function<std::set<std::string>()> tables, std::function<T()> read) {
  return Observable<T>([self = std::weak_ptr<LocalDatabase*>(self_), tables = std::move(tables),
                        read = std::move(read)](Observer<T> observer) {
    const auto database = self.lock();
    if (!database) return Subscription();
    return (*database)->addWatcher(tables(), [read, observer](const std::shared_ptr<const WrittenRows>&) {
      std::optional<T> value;
      try {
        value.emplace(read());
      } catch (...) {
        observer.error(std::current_exception());
        return;
      }
      observer.value(*value);
    });
  });
}

template <class T>
Observable<T> LocalDatabase::watchQuery(std::string sql, std::function<T()> read) {
  // The tables are learnt at each subscription, with the database open.
  return watchReading<T>([this, sql = std::move(sql)] { return (ensureOpen(), connection_->tablesReadBy(sql)); },
                         std::move(read));
}

template <class T>
Observable<T> LocalDatabase::watchTables(std::set<std::string> tables, std::function<T()> read) {
  return watchReading<T>([tables = std::move(tables)] { return tables; }, std::move(read));
}

namespace detail {
template <class T>
struct IsExpected : std::false_type {};
template <class T, class E>
struct IsExpected<std::expected<T, E>> : std::true_type {};
}  // namespace detail

template <class Work>
std::invoke_result_t<Work> LocalDatabase::transaction(Work&& work) {
  using Result = std::invoke_result_t<Work>;
  ensureOpen();
  TransactionScope scope(*this);
  if constexpr (std::is_void_v<Result>) {
    std::forward<Work>(work)();
    scope.commit();
  } else {
    Result result = std::forward<Work>(work)();
    if constexpr (detail::IsExpected<Result>::value) {
      if (!result.has_value()) {
        scope.rollback();
        return result;
      }
    }
    scope.commit();
    return result;
  }
}

}  // namespace velmo
