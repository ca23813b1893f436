// The Logbook controller over a real data core: its reads, search and corrections.

#include <gtest/gtest.h>

#include "data_core_fixture.h"
#include "task_list_fixtures.h"
#include "velmo/system_lists/logbook_controller.h"
#include "velmo/system_lists/upcoming_agenda.h"

namespace velmo {
namespace {

using namespace velmo::testing;

// Each test starts from two tasks completed through the data core, then a controller with a fixed
// today and a clock pinned to now(). settle() runs before the test body, so its first reads have
// finished.
class LogbookControllerTest : public DataCoreFixture {
 protected:
  LogbookControllerTest() {
    milk = addTask("Buy milk");
    bread = addTask("Bake bread");
    // Both tasks are completed before the controller exists, so its first load already has two
    // finished entries, which the first test counts.
    onCore([this](LocalDataCore& core) { return core.tasks->completeTasks({milk, bread}).has_value(); });
    logbook = std::make_unique<LogbookController>(
        LogbookController::Services{&facade, &recorder, &toasts, [] { return now(); }},
        LogbookInputs{.today = kToday, .firstWeekday = 1});
    logbook->setOnChanged([this] { ++changes; });
    settle();
  }

  // sys_days is midnight UTC, so the controller's clock always reads 09:00 UTC on kToday; the
  // redate test compares against this instant minus 24 hours.
  static Instant now() { return Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9}; }

  // A pane that is not ready yields empty Ids, so a comparison fails cleanly instead of
  // dereferencing null.
  Ids journalTasks() {
    const auto view = logbook->view();
    const auto* ready = readyOf(view.pane);
    return ready ? idsOf(ready->tasks) : Ids{};
  }

  std::string milk, bread;
  std::unique_ptr<LogbookController> logbook;
  int changes = 0;
};

// Both completions land in the first section, titled "Today". The weekly summary and the review
// count the same two tasks.
TEST_F(LogbookControllerTest, TheJournalListsTheLoadedWindowAndItsOverviews) {
  EXPECT_EQ(journalTasks().size(), 2u);
  EXPECT_EQ(logbook->view().sectionHeaders.begin()->second.day.title, "Today");
  ASSERT_TRUE(logbook->lookBackMap());
  ASSERT_TRUE(logbook->weeklySummary());
  EXPECT_EQ(logbook->weeklySummary()->completedThisWeek, 2u);
  ASSERT_TRUE(logbook->review());
  EXPECT_EQ(logbook->review()->completedCount, 2u);
}

// Three keystrokes with one settle give only the last search's result. "milk " trims to the search
// already run, so no read is queued, yet the state keeps the untrimmed text. An all-blank search
// trims to empty and brings back both tasks.
TEST_F(LogbookControllerTest, ASearchThatTrimsTheSameReadsNothingAndOnlyTheLastKeystrokeIsRead) {
  logbook->setSearchText("m");
  logbook->setSearchText("mi");
  logbook->setSearchText("milk");
  settle();
  EXPECT_EQ(journalTasks(), (Ids{milk}));
  EXPECT_EQ(logbook->review()->entryCount, 1u);

  changes = 0;
  logbook->setSearchText("milk ");
  // This is checked before settle(), because settling would drain any queued work and hide it.
  EXPECT_FALSE(storage.hasPendingWork()) << "an unchanged search opens no read";
  settle();
  EXPECT_EQ(logbook->state().searchText, "milk ");
  EXPECT_EQ(journalTasks(), (Ids{milk}));

  logbook->setSearchText("   ");
  settle();
  EXPECT_EQ(journalTasks().size(), 2u);
}

// Paging later from the present is a no-op, so the state stays equal. Choosing a period unit
// resets the earlier offset to 0. Revealing an October day extends the loaded months to reach it
// (four here). loadPreviousMonth only loads when its argument equals the current count: 2 is
// ignored, 4 gives 5.
TEST_F(LogbookControllerTest, StateOperationsKeepTheirBounds) {
  const auto before = logbook->state();
  logbook->showLaterWeeks();
  logbook->showLaterPeriod();
  EXPECT_EQ(logbook->state(), before);
  for (int i = 0; i < 3; ++i) logbook->showEarlierPeriod();
  logbook->selectPeriodUnit(LogbookPeriodUnit::month);
  EXPECT_EQ(logbook->state().periodOffset, 0);
  logbook->revealDay(std::chrono::year{2025} / 10 / 15);
  EXPECT_EQ(logbook->state().monthsLoaded, 4);
  logbook->revealDay(kToday);
  logbook->loadPreviousMonth(2);
  EXPECT_EQ(logbook->state().monthsLoaded, 4);
  logbook->loadPreviousMonth(4);
  EXPECT_EQ(logbook->state().monthsLoaded, 5);
  // rfind with position 0 only matches at the start, so this checks a prefix of the printed state.
  EXPECT_EQ(toString(logbook->state()).rfind("LogbookState(monthsLoaded: 5, mapOffsetWeeks: 0", 0), 0u);
}

// Cancelling a completed task keeps its finish instant. Redating to yesterday keeps 09:00 and
// moves canceledAt with it. Reopening clears the finish. Each correction records its own undo
// label, in call order.
TEST_F(LogbookControllerTest, CorrectionsAreStepsWithTheirOwnLabels) {
  const Task done = read(milk);
  std::optional<UndoStepId> switched;
  logbook->switchTaskStatus(done, [&](auto step) { switched = step; });
  settle();
  ASSERT_TRUE(switched);
  EXPECT_EQ(read(milk).status, TaskStatus::canceled);
  EXPECT_EQ(read(milk).canceledAt, done.completedAt);

  std::optional<LogbookController::Redated> redated;
  logbook->redateTask(plusDays(kToday, -1), read(milk), [&](auto r) { redated = r; });
  settle();
  ASSERT_TRUE(redated);
  EXPECT_EQ(redated->finishedAt, now() - std::chrono::hours{24});
  EXPECT_EQ(read(milk).canceledAt, redated->finishedAt);

  std::optional<UndoStepId> reopened;
  logbook->reopenTask(read(bread), [&](auto step) { reopened = step; });
  settle();
  EXPECT_TRUE(reopened);
  EXPECT_EQ(read(bread).status, TaskStatus::active);
  EXPECT_EQ(recorder.labels(), (std::vector<std::string>{"Mark as Canceled", "Move to Jan 30", "Reopen Task"}));

  // An open task has no finish: nothing is written.
  std::optional<UndoStepId> none{99};
  // The seed of 99 proves the callback ran with nullopt, and ran at once without settle(), rather
  // than never running.
  logbook->reopenTask(read(bread), [&](auto step) { none = step; });
  EXPECT_EQ(none, std::nullopt);
}

}  // namespace
}  // namespace velmo
