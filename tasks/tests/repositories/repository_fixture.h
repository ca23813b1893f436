/*
 * Provides the shared gtest base for repository tests: an in-memory SQLite LocalDatabase and a
 * TaskRepositoryImpl, both driven by a manual UTC clock that starts at 2026-01-05 09:00. Row
 * builders insert tasks, tags, links, checklist items, projects, sections and attachments with
 * every required column filled, so tests set only what they check. StatementCounter hooks SQLite's
 * statement trace to count reads and writes, and ListLog and StreamLog record each stream's values
 * and its errors after mapping them to TaskFailure.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "velmo/base/utc_clock.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo::testing {

// Used as both halves of every LocalTaskScope and as the user and access scope of every seeded
// row, so seeded rows and the repositories share one scope.
inline constexpr const char* kScope = "user-1";

// A task repository over an in-memory database, with clocks the test moves.
class RepositoryFixture : public ::testing::Test {
 protected:
  // Members are built in declaration order (clock, db, repository), which this initializer relies
  // on: db takes the clock and the repository takes db.
  RepositoryFixture()
      : clock(Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}} + std::chrono::hours{9}),
        db(SqliteConnection::open(":memory:"), clock.asClock()),
        repository(db, LocalTaskScope{kScope, kScope}, clocks()) {
    // Runs after all three members are constructed.
    db.open();
  }

  // The local clock floors the UTC instant to whole seconds and reinterprets its time since epoch
  // as a local date-time, so local time equals UTC with no offset; for example, 09:00:00.750 UTC
  // gives local 09:00:00.
  RepositoryClocks clocks() {
    return RepositoryClocks{clock.asClock(), [this] {
                              return LocalDateTime{std::chrono::floor<std::chrono::seconds>(clock.now()).time_since_epoch()};
                            }};
  }

  // The current clock time in the stored text format, for comparing with columns such as
  // deleted_at.
  std::string nowText() const { return formatStorageTimestamp(clock.now()); }

  // A task row with sensible defaults; change what the test needs.
  TasksCompanion taskRow(const std::string& id, const std::string& title = "Task") const {
    // Every default task shares sort key "1" and fixed creation and update times in 2026-01-01,
    // and is active, anytime and not deleted.
    return TasksCompanion::insert({
        .id = id,
        .accessScopeId = kScope,
        .userId = kScope,
        .title = title,
        .status = TaskStatus::active,
        .homeType = TaskHomeType::none,
        .whenKind = TaskWhenKind::anytime,
        .whenSlot = TaskWhenSlot::day,
        .sortKey = "1",
        .createdAt = "2026-01-01T00:00:00.000Z",
        .updatedAt = "2026-01-01T00:00:00.000Z",
    });
  }

  void addTask(TasksCompanion row) { db.tasks().insert(row); }

  void addTag(const std::string& id, const std::string& name, std::optional<std::string> deletedAt = std::nullopt) {
    // Title and sort key derive from the arguments; a tag is live unless deletedAt is given.
    db.tags().insert(TagsCompanion::insert({.id = id,
                                            .userId = kScope,
                                            .name = name,
                                            .sortKey = id,
                                            .createdAt = "c",
                                            .updatedAt = "u",
                                            .deletedAt = deletedAt}));
  }

  void linkTag(const std::string& taskId, const std::string& tagId, std::optional<std::string> deletedAt = std::nullopt) {
    // The link id is built from the two ids, so one task and tag pair maps to one id.
    db.taskTags().insert(TaskTagsCompanion::insert({.id = taskId + "/" + tagId,
                                                    .taskId = taskId,
                                                    .tagId = tagId,
                                                    .userId = kScope,
                                                    .createdAt = "c",
                                                    .updatedAt = "u",
                                                    .deletedAt = deletedAt}));
  }

  void addChecklistItem(const std::string& taskId, const std::string& id, const std::string& sortKey,
                        std::optional<std::string> completedAt = std::nullopt,
                        std::optional<std::string> deletedAt = std::nullopt) {
    // The item's title is its id, and it is open and live unless completedAt or deletedAt are
    // given.
    db.taskChecklistItems().insert(TaskChecklistItemsCompanion::insert({.id = id,
                                                                        .accessScopeId = kScope,
                                                                        .userId = kScope,
                                                                        .taskId = taskId,
                                                                        .title = id,
                                                                        .completedAt = completedAt,
                                                                        .sortKey = sortKey,
                                                                        .createdAt = "c",
                                                                        .updatedAt = "u",
                                                                        .deletedAt = deletedAt}));
  }

  void addProject(const std::string& id, ProjectStatus status = ProjectStatus::active,
                  TaskWhenKind whenKind = TaskWhenKind::anytime, std::optional<std::string> whenOn = std::nullopt,
                  std::optional<std::string> areaId = std::nullopt) {
    // The title equals the id, and the fixed text "c" and "u" stand for both timestamps.
    db.projects().insert(ProjectsCompanion::insert({.id = id,
                                                    .accessScopeId = kScope,
                                                    .userId = kScope,
                                                    .areaId = areaId,
                                                    .title = id,
                                                    .whenKind = whenKind,
                                                    .whenOn = whenOn,
                                                    .status = status,
                                                    .sortKey = "1",
                                                    .createdAt = "c",
                                                    .updatedAt = "u"}));
  }

  void addSection(const std::string& id, const std::string& projectId,
                  ProjectSectionStatus status = ProjectSectionStatus::active) {
    db.projectSections().insert(ProjectSectionsCompanion::insert({.id = id,
                                                                  .accessScopeId = kScope,
                                                                  .userId = kScope,
                                                                  .projectId = projectId,
                                                                  .title = id,
                                                                  .status = status,
                                                                  .sortKey = id,
                                                                  .createdAt = "c",
                                                                  .updatedAt = "u"}));
  }

  // userId can differ from kScope while the access scope stays kScope, for attachments owned by
  // another user.
  void addTaskAttachment(const std::string& id, const std::string& taskId, const std::string& userId = kScope,
                         std::optional<std::string> deletedAt = std::nullopt) {
    db.taskAttachments().insert(TaskAttachmentsCompanion::insert({.id = id,
                                                                  .accessScopeId = kScope,
                                                                  .userId = userId,
                                                                  .taskId = taskId,
                                                                  .filename = "f.txt",
                                                                  .mimeType = "text/plain",
                                                                  .byteSize = 1,
                                                                  .checksumSha256 = "sum-" + id,
                                                                  .remoteState = TaskAttachmentRemoteState::available,
                                                                  .createdAt = "2026-01-01T00:00:00.000Z",
                                                                  .updatedAt = "2026-01-01T00:00:00.000Z",
                                                                  .deletedAt = deletedAt}));
  }

  std::vector<std::string> titles(const TaskList& list) const {
    std::vector<std::string> result;
    // Keeps the list's order.
    for (const auto& task : list) result.push_back(task->title);
    return result;
  }

  ManualUtcClock clock;
  LocalDatabase db;
  TaskRepositoryImpl repository;
};

// Counts the statements the connection starts while it lives.
class StatementCounter {
 public:
  // Registers a statement-start trace on the raw connection handle; SQLite keeps one trace
  // callback per connection, so a new counter replaces any earlier one, and the counter must not
  // outlive db.
  explicit StatementCounter(LocalDatabase& db) : handle_(db.connection().handle()) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementCounter::count, this);
  }
  // A zero mask and null callback turn tracing off again.
  ~StatementCounter() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  int statements() const { return count_; }

 private:
  // Called once for each statement SQLite starts; SQLite asks trace callbacks to return zero.
  static int count(unsigned, void* self, void*, void*) {
    ++static_cast<StatementCounter*>(self)->count_;
    return 0;
  }
  sqlite3* handle_;
  int count_ = 0;
};

// Collects what a list stream delivers.
struct ListLog {
  std::vector<TaskList> snapshots;
  std::vector<TaskFailure> errors;

  // Both callbacks capture this, so the log must outlive the returned Subscription; errors are
  // converted to TaskFailure as they arrive.
  Subscription follow(const Observable<TaskList>& stream) {
    return stream.subscribe([this](const TaskList& list) { snapshots.push_back(list); },
                            [this](std::exception_ptr error) { errors.push_back(mapTaskError(error)); });
  }
};

// Collects what any stream delivers.
template <class T>
struct StreamLog {
  std::vector<T> values;
  std::vector<TaskFailure> errors;

  // Same as ListLog for any value type.
  Subscription follow(const Observable<T>& stream) {
    return stream.subscribe([this](const T& value) { values.push_back(value); },
                            [this](std::exception_ptr error) { errors.push_back(mapTaskError(error)); });
  }
};

}  // namespace velmo::testing
