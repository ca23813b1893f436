/*
 * Checks how a workspace write reports its outcome, and how the account undo service resets when
 * the session changes. A failed write shows one error toast whose title, retry action, duration
 * and diagnostic report depend on the failure kind. A successful write shows nothing, and pressing
 * the retry action runs the retry callback. Selection requests and account undo are exercised with
 * subscriptions that count emissions.
 */
#include "velmo/app_undo/workspace_write_feedback.h"

#include <gtest/gtest.h>

#include "undo_fixture.h"
#include "velmo/app_undo/account_undo.h"

namespace velmo {
namespace {

using testing::RecordedDiagnostics;
using testing::ShownToasts;

WorkspaceAttempt failingWith(TaskFailure failure) {
  // The attempt completes synchronously, so `result` and the toasts can be checked right after the
  // call.
  return [failure](WorkspaceAttemptDone done) { done(std::unexpected(failure)); };
}

TEST(WorkspaceWriteFeedbackTest, EachFailureKindGetsItsToast) {
  struct Case {
    std::string name;
    TaskFailure failure;
    std::string title;
    bool retry;
    bool reported;
  };
  // A validation failure shows its own message and is not reported. A not-found failure names the
  // kind in title case, so "project section" becomes "Section". Storage and conflict failures use
  // the given title and offer a retry.
  const std::vector<Case> cases = {
      {"validation", TaskValidationFailure{"Project title cannot be empty."}, "Project title cannot be empty.", false,
       false},
      {"missing task", TaskNotFoundFailure{"task", "t1"}, "That Task is no longer available.", false, true},
      {"missing area", TaskNotFoundFailure{"area", "a1"}, "That Area is no longer available.", false, true},
      {"missing section", TaskNotFoundFailure{"project section", "s"}, "That Section is no longer available.", false,
       true},
      {"storage", TaskStorageFailure{}, "Unable to save.", true, true},
      {"conflict", TaskConflictFailure{"x"}, "Unable to save.", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto toasts = std::make_shared<ShownToasts>();
    auto diagnostics = std::make_shared<RecordedDiagnostics>();
    std::optional<bool> result;
    runWorkspaceWriteWith("Unable to save.", failingWith(c.failure), {toasts, diagnostics}, {},
                          [&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    ASSERT_EQ(toasts->shown().size(), 1u);
    const auto& toast = toasts->shown()[0];
    EXPECT_EQ(toast.id, kWriteErrorToastId);
    EXPECT_EQ(toast.tone, AppToastTone::error);
    EXPECT_EQ(toast.title, c.title);
    EXPECT_EQ(toast.action.has_value(), c.retry);
    // A toast with a retry has no duration and stays until pressed; the others use kToastDuration.
    EXPECT_EQ(toast.duration, c.retry ? std::nullopt : std::optional(kToastDuration));
    EXPECT_EQ(diagnostics->reports.size(), c.reported ? 1u : 0u);
  }
}

TEST(WorkspaceWriteFeedbackTest, ASuccessfulWriteShowsNothingAndRetriesAnnounceEachSuccess) {
  auto toasts = std::make_shared<ShownToasts>();
  auto diagnostics = std::make_shared<RecordedDiagnostics>();
  int attempts = 0;
  int retried = 0;
  std::vector<bool> results;
  // Odd attempts fail with a storage failure and even ones succeed, so the first run below fails
  // and leaves a retry toast.
  WorkspaceAttempt flaky = [&](WorkspaceAttemptDone done) {
    ++attempts;
    if (attempts % 2 == 1) return done(std::unexpected(TaskStorageFailure{}));
    done({});
  };
  runWorkspaceWriteWith("Unable to save.", [](WorkspaceAttemptDone done) { done({}); }, {toasts, diagnostics},
                        [&] { ++retried; }, [&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(toasts->shown().empty());

  runWorkspaceWriteWith("Unable to save.", flaky, {toasts, diagnostics}, [&] { ++retried; },
                        [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  // Pressing the toast's action calls the retry callback once and removes the toast.
  toasts->press(kWriteErrorToastId);
  EXPECT_EQ(retried, 1);
  EXPECT_TRUE(toasts->shown().empty());
}

TEST(WorkspaceWriteFeedbackTest, AnAttemptThatThrowsIsAStorageFailure) {
  auto toasts = std::make_shared<ShownToasts>();
  auto diagnostics = std::make_shared<RecordedDiagnostics>();
  // The attempt throws instead of calling `done`; it is treated as a storage failure, so its toast
  // offers a retry.
  runWorkspaceWriteWith("Unable to save.", [](WorkspaceAttemptDone) { throw std::runtime_error("disk"); },
                        {toasts, diagnostics}, {});
  ASSERT_EQ(toasts->shown().size(), 1u);
  EXPECT_TRUE(toasts->shown()[0].action.has_value());
}

TEST(TaskListSelectionRequestsTest, EveryRequestIsNewAndEmptyOnesAreDropped) {
  TaskListSelectionRequests requests;
  int seen = 0;
  auto s = requests.requests().subscribe([&](const auto&) { ++seen; });
  // An empty selection emits nothing.
  requests.select({});
  EXPECT_EQ(seen, 0);
  requests.select({"a"});
  const auto first = requests.latest();
  // Selecting the same ids again still emits a new request, so `latest()` differs from `first`.
  requests.select({"a"});
  EXPECT_EQ(seen, 2);
  EXPECT_NE(first, requests.latest());
  EXPECT_EQ(first->createdTaskId(), std::nullopt);
  requests.selectCreatedTask("n");
  EXPECT_EQ(requests.latest()->createdTaskId(), "n");
}

class AccountUndoTest : public testing::UndoFixture {};

TEST_F(AccountUndoTest, EveryAccountChangeEmptiesTheHistoryAndEndsQueuedRuns) {
  // The service follows `session`, starting from account "a" open.
  AccountUndo undo(storage, feedback(), selection);
  Subject<AccountSessionState> session;
  undo.follow(session.observable(), AccountOpen{"a"});
  int services = 0;
  auto s = undo.commandsChanges().subscribe([&](const auto&) { ++services; });

  addTask("t");
  auto first = undo.commands();
  // Completing "t" through a recorded write gives the history one step to undo.
  first->writeRecorded<TaskStatusReceipt>(
      "Unable to complete task.", [](LocalDataCore& core) { return core.tasks->completeTasks({"t"}); },
      [first](const TaskStatusReceipt& r) { first->recordTaskStatus(true, r, "Complete"); });
  ASSERT_TRUE(first->state().canUndo());

  // A state for the same account that is still open keeps the same command service.
  session.emit(AccountOpen{"a", true});  // the same account, still open
  EXPECT_EQ(undo.commands(), first);

  struct Change {
    std::string name;
    AccountSessionState state;
  };
  // Each of these states, including a later return to "a", replaces the command service with one
  // that has an empty history. That makes four emissions.
  for (const auto& change : std::vector<Change>{{"switch", AccountOpen{"b"}},
                                                 {"closing", AccountClosing{}},
                                                 {"signed out", AccountSignedOut{}},
                                                 {"open", AccountOpen{"a"}}}) {
    session.emit(change.state);
    EXPECT_FALSE(undo.commands()->state().canUndo()) << change.name;
  }
  EXPECT_EQ(services, 4);

  // The old service's history is gone: its runs end with nothing.
  first->undo();
  EXPECT_EQ(statusOf("t"), "completed");
  EXPECT_FALSE(first->state().canUndo());
}

}  // namespace
}  // namespace velmo
