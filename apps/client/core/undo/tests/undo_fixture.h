/*
 * Test fixture that wires UndoCommands and AppUndoHistory to real repositories on an in-memory
 * database, with both schedulers running inline so every storage job and its answer finish before
 * the call returns. Toasts and diagnostics are recording doubles that tests read back. Helpers add
 * tasks, read their status, run completions as recorded writes, and take the task repository out
 * and put it back to make storage fail.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "velmo/app_undo/undo_commands.h"
#include "velmo/base/utc_clock.h"
#include "velmo/base/worker_thread.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo::testing {

// Serves as both the access scope and the user id for the core and for every inserted row.
inline constexpr const char* kUndoScope = "user-1";

// The app's toasts, counting every show.
class ShownToasts final : public AppToasts {
 public:
  // shows counts every call, including one that shows a toast whose id is already present.
  void show(AppToast toast) override {
    ++shows;
    AppToasts::show(std::move(toast));
  }

  const std::vector<AppToast>& shown() const { return *toasts(); }
  // Presses the toast's button; the toast goes, as the kit's toasts do.
  void press(const std::string& id) {
    const auto* toast = find(id);
    ASSERT_TRUE(toast && toast->action) << "no toast with a button: " << id;
    auto run = toast->action->callback;
    // Dismissed before the callback runs, so a callback that shows a new toast under the same id
    // keeps it.
    dismiss(id);
    run();
  }

  int shows = 0;
};

struct Breadcrumb {
  std::string category;
  std::string message;
  BreadcrumbData data;
};

class RecordedDiagnostics final : public WorkspaceDiagnostics {
 public:
  void breadcrumb(const std::string& category, const std::string& message, const BreadcrumbData& data) override {
    breadcrumbs.push_back({category, message, data});
  }
  // Keeps only the reason; tests compare the list of reasons.
  void reportCaughtError(std::exception_ptr, const std::string& reason) override { reports.push_back(reason); }

  std::vector<Breadcrumb> breadcrumbs;
  std::vector<std::string> reports;
};

// The undo service over the real repositories on an in-memory database,
// reached through the facade; both threads run inline.
class UndoFixture : public ::testing::Test {
 protected:
  UndoFixture()
      : clock(Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}} + std::chrono::hours{9}),
        storage(storageThread, uiThread, [this] {
          return openLocalDataCore(":memory:", storageThread, LocalTaskScope{kUndoScope, kUndoScope}, clocks());
        }) {
    // Built in the body because commands needs the history, storage, toasts, diagnostics and
    // selection members.
    history = AppUndoHistory::create();
    commands = UndoCommands::create(history, storage, feedback(), selection);
  }

  ~UndoFixture() override {
    // Commands are disposed before the history they write to.
    commands->dispose();
    history->dispose();
  }

  WorkspaceFeedback feedback() { return {toasts, diagnostics}; }

  RepositoryClocks clocks() {
    // Local time is the manual clock floored to whole seconds, so both clocks move together when
    // the manual clock is set.
    return RepositoryClocks{clock.asClock(), [this] {
                              return LocalDateTime{
                                  std::chrono::floor<std::chrono::seconds>(clock.now()).time_since_epoch()};
                            }};
  }

  // Runs a job on the core and answers its result (the schedulers run inline).
  template <class T>
  T onCore(std::function<T(LocalDataCore&)> job) {
    std::optional<T> result;
    // The inline schedulers answer before run returns, so result is already filled when it is read
    // below.
    storage.run(std::move(job), [&](std::expected<T, std::exception_ptr> answer) {
      if (answer) result = std::move(*answer);
    });
    // A job that threw leaves result empty, and this check reports it.
    EXPECT_TRUE(result.has_value());
    return std::move(*result);
  }

  void addTask(const std::string& id, const std::string& title = "Task") {
    onCore<bool>([&](LocalDataCore& core) {
      // Inserted straight into the table, so no receipt is made and no undo step is recorded.
      core.database->tasks().insert(TasksCompanion::insert({
          .id = id,
          .accessScopeId = kUndoScope,
          .userId = kUndoScope,
          .title = title,
          .status = TaskStatus::active,
          .homeType = TaskHomeType::inbox,
          .whenKind = TaskWhenKind::anytime,
          .whenSlot = TaskWhenSlot::day,
          .sortKey = "1",
          .createdAt = "2026-01-01T00:00:00.000Z",
          .updatedAt = "2026-01-01T00:00:00.000Z",
      }));
      return true;
    });
  }

  // The stored status, "deleted" for a row in Recently Deleted, "missing" without a row.
  std::string statusOf(const std::string& id) {
    return onCore<std::string>([&](LocalDataCore& core) -> std::string {
      auto rows = core.database->tasks().select("WHERE id = ?", {id});
      if (rows.empty()) return "missing";
      // A deletion mark wins over the stored status.
      if (rows.front().deletedAt) return "deleted";
      return std::string(storageValue(rows.front().status));
    });
  }

  // Runs a status write and records it as the list controllers do.
  bool complete(const std::vector<std::string>& ids, bool joinable = true, const std::string& verb = "Complete") {
    bool ok = false;
    commands->writeRecorded<TaskStatusReceipt>(
        "Unable to complete task.",
        [ids, verb](LocalDataCore& core) {
          // Only "Reopen" reopens; any other verb completes.
          return verb == "Reopen" ? core.tasks->reopenTasks(ids) : core.tasks->completeTasks(ids);
        },
        [this, joinable, verb](const TaskStatusReceipt& r) { commands->recordTaskStatus(joinable, r, verb); },
        [&](bool written) { ok = written; });
    // With inline threads, done has already set ok by this point.
    return ok;
  }

  // Takes the repositories away for a while, so storage work fails as when the disk does.
  void breakStorage() {
    onCore<bool>([this](LocalDataCore& core) {
      // With core.tasks moved out, task jobs fail until mendStorage puts it back.
      savedTasks = std::move(core.tasks);
      return true;
    });
  }
  void mendStorage() {
    onCore<bool>([this](LocalDataCore& core) {
      core.tasks = std::move(savedTasks);
      return true;
    });
  }

  ManualUtcClock clock;
  InlineScheduler storageThread;
  InlineScheduler uiThread;
  UndoStorage storage;
  std::shared_ptr<ShownToasts> toasts = std::make_shared<ShownToasts>();
  std::shared_ptr<RecordedDiagnostics> diagnostics = std::make_shared<RecordedDiagnostics>();
  std::shared_ptr<TaskListSelectionRequests> selection = std::make_shared<TaskListSelectionRequests>();
  std::shared_ptr<AppUndoHistory> history;
  std::shared_ptr<UndoCommands> commands;
  // Holds the task repository while storage is broken.
  std::unique_ptr<TaskRepositoryImpl> savedTasks;
};

}  // namespace velmo::testing
