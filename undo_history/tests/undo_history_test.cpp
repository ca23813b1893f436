/*
 * Tests UndoHistory with a list-of-strings payload and actions that the test answers by hand, so
 * it controls when each run ends. The fixture records every published state and turns each outcome
 * into a short string, and most tests compare those lists. Several tests act while a run is still
 * in flight to check how records, clears and disposal interact with it.
 */
#include "velmo/undo_history/undo_history.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo {
namespace {

using Payload = std::vector<std::string>;
using History = UndoHistory<Payload>;
using Outcome = UndoStepOutcome<Payload>;

// Actions the test answers by hand, so it decides what happens while a run
// is still in flight.
class PendingActions {
 public:
  UndoAction action(std::string name) {
    // The action only parks its callback in a FIFO queue, so the run stays in flight until the
    // test calls answer. The lambda captures this, so these actions must not outlive this object.
    return [this, name](UndoActionDone done) { waiting_.push_back({name, std::move(done)}); };
  }
  bool idle() const { return waiting_.empty(); }
  // Answers an empty name when nothing waits, so a check fails instead of reading an empty deque.
  std::string nextName() const { return waiting_.empty() ? "" : waiting_.front().name; }
  // Precondition: an action is waiting. It is popped before done runs, because done can let the
  // chain start the next run, which may queue another action.
  void answer(UndoActionResult result) {
    auto pending = std::move(waiting_.front());
    waiting_.pop_front();
    pending.done(std::move(result));
  }
  void apply() { answer(UndoWrite::applied); }
  void stale() { answer(UndoWrite::stale); }
  // An error result makes the history report the step as failed and leave it where it was.
  void fail() { answer(std::unexpected(std::make_exception_ptr(std::runtime_error("disk gone")))); }

 private:
  struct Pending {
    std::string name;
    UndoActionDone done;
  };
  std::deque<Pending> waiting_;
};

// Names the outcome: "done undo A", "stale redo B", "failed undo A", "nothing undo".
std::string describe(const Outcome& outcome) {
  // The direction is read once up front because every alternative carries it.
  const std::string direction(toString(directionOf(outcome)));
  return std::visit(
      [&](const auto& o) -> std::string {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, UndoStepNothing>) {
          return "nothing " + direction;
        } else if constexpr (std::is_same_v<T, UndoStepDone<Payload>>) {
          return "done " + direction + " " + o.entry.label;
        } else if constexpr (std::is_same_v<T, UndoStepStale<Payload>>) {
          return "stale " + direction + " " + o.entry.label;
        } else {
          // Only UndoStepFailed is left here.
          return "failed " + direction + " " + o.entry.label;
        }
      },
      outcome);
}

class UndoHistoryTest : public ::testing::Test {
 protected:
  UndoHistoryTest() {
    // The subscription is kept as a member so states keeps filling for the fixture's whole life.
    subscription = history->stateChanges().subscribe([this](const UndoHistoryState& s) { states.push_back(s); });
  }

  UndoEntry<Payload> entry(const std::string& label, Payload payload = {}) {
    // The label doubles as the report label, and the action names "undo X" and "redo X" let
    // nextName show which action a run asked for.
    return {label, label, actions.action("undo " + label), actions.action("redo " + label), std::move(payload),
            nullptr};
  }

  std::function<void(Outcome)> collect() {
    return [this](Outcome o) { outcomes.push_back(describe(o)); };
  }

  // create is used because runs call shared_from_this, which needs a shared owner.
  std::shared_ptr<History> history = History::create();
  PendingActions actions;
  std::vector<std::string> outcomes;
  std::vector<UndoHistoryState> states;
  Subscription subscription;
};

TEST_F(UndoHistoryTest, UndoAndRedoMoveAStepBetweenTheStacks) {
  history->record(entry("A"));
  history->record(entry("B"));
  EXPECT_EQ(history->state(), (UndoHistoryState{"B", std::nullopt, false}));

  history->undo(collect());
  // Still busy: the undo action has been asked but has not answered.
  EXPECT_TRUE(history->state().busy);
  EXPECT_EQ(actions.nextName(), "undo B");
  actions.apply();
  EXPECT_EQ(history->state(), (UndoHistoryState{"A", "B", false}));

  history->redo(collect());
  EXPECT_EQ(actions.nextName(), "redo B");
  actions.apply();
  EXPECT_EQ(history->state(), (UndoHistoryState{"B", std::nullopt, false}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"done undo B", "done redo B"}));

  // A new record forgets what could be redone.
  history->undo(collect());
  // B goes back to the redo stack here, and the record below clears it.
  actions.apply();
  history->record(entry("C"));
  EXPECT_EQ(history->state(), (UndoHistoryState{"C", std::nullopt, false}));
}

TEST_F(UndoHistoryTest, KeepsTheNewestHundredStepsWithIdsNeverReused) {
  std::vector<std::string> ids;
  // With the limit of 100, the 101st record drops the step numbered 0.
  for (int i = 0; i < 101; ++i) ids.push_back(history->record(entry(std::to_string(i))));
  EXPECT_EQ(ids.front(), "undo-step-0");
  EXPECT_EQ(ids.back(), "undo-step-100");
  EXPECT_FALSE(history->hasUndoStep("undo-step-0"));
  EXPECT_TRUE(history->hasUndoStep("undo-step-1"));
  int undone = 0;
  for (int i = 0; i < 101; ++i) {
    // After each apply the chain is idle, so the next undo starts at once. The 101st undo finds an
    // empty stack and asks no action, hence the idle check and a count of 100.
    history->undo([&](Outcome o) { undone += std::holds_alternative<UndoStepDone<Payload>>(o) ? 1 : 0; });
    if (!actions.idle()) actions.apply();
  }
  EXPECT_EQ(undone, 100);
  history->dispose();
  // After dispose the numbering still advances, to 101, but nothing is stored.
  EXPECT_EQ(history->record(entry("late")), "undo-step-101");
  EXPECT_FALSE(history->state().canUndo());
}

TEST_F(UndoHistoryTest, EmptyHistoryRunsEndWithNothingAndPublishNothing) {
  history->undo(collect());
  history->redo(collect());
  history->undoStep("undo-step-7", collect());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"nothing undo", "nothing redo", "nothing undo"}));
  // No step was chosen, so no run marked itself busy and nothing was published.
  EXPECT_TRUE(states.empty());
}

TEST_F(UndoHistoryTest, WhatTheActionAnswersDecidesWhereTheStepGoes) {
  struct Case {
    std::string name;
    std::function<void(PendingActions&)> answer;
    std::string outcome;
    UndoHistoryState after;
  };
  // Stale removes B from the undo stack without putting it on the redo stack. Failure leaves B as
  // the newest undo step.
  const std::vector<Case> cases = {
      {"applied", [](PendingActions& a) { a.apply(); }, "done undo B", {"A", "B", false}},
      {"stale leaves the history", [](PendingActions& a) { a.stale(); }, "stale undo B", {"A", std::nullopt, false}},
      {"failure keeps the step", [](PendingActions& a) { a.fail(); }, "failed undo B", {"B", std::nullopt, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own history and actions, so no case sees another's stacks.
    auto fresh = History::create();
    PendingActions pending;
    auto make = [&](const std::string& l) {
      return UndoEntry<Payload>{l, l, pending.action("undo " + l), pending.action("redo " + l), {}, nullptr};
    };
    fresh->record(make("A"));
    fresh->record(make("B"));
    std::string seen;
    fresh->undo([&](Outcome o) { seen = describe(o); });
    c.answer(pending);
    EXPECT_EQ(seen, c.outcome);
    EXPECT_EQ(fresh->state(), c.after);
  }
}

TEST_F(UndoHistoryTest, AFailedStepRunsAgainOnTheNextUndo) {
  history->record(entry("A"));
  history->undo(collect());
  actions.fail();
  // The failed step is still the newest, so this undo picks it again.
  history->undo(collect());
  EXPECT_EQ(actions.nextName(), "undo A");
  actions.apply();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed undo A", "done undo A"}));
  EXPECT_EQ(history->state().redoLabel, "A");
}

TEST_F(UndoHistoryTest, AnActionThatThrowsAtOnceFailsTheRunAndTheQueueGoesOn) {
  // The undo action throws before answering. The run turns the throw into a failure and the chain
  // moves on, so both queued undos fail and A stays.
  history->record({"A", "A", [](UndoActionDone) { throw std::runtime_error("no storage"); },
                   actions.action("redo A"), {}, nullptr});
  history->undo(collect());
  history->undo(collect());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed undo A", "failed undo A"}));
  EXPECT_EQ(history->state(), (UndoHistoryState{"A", std::nullopt, false}));
}

TEST_F(UndoHistoryTest, RunsWaitForTheRunBeforeThem) {
  history->record(entry("A"));
  history->record(entry("B"));
  history->undo(collect());
  // This second undo waits on the chain and asks nothing until the first one is answered.
  history->undo(collect());
  EXPECT_EQ(actions.nextName(), "undo B");
  actions.apply();
  EXPECT_EQ(actions.nextName(), "undo A");
  actions.apply();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"done undo B", "done undo A"}));
  // Both steps are on the redo stack, and A is the newest because it moved last.
  EXPECT_EQ(history->state(), (UndoHistoryState{std::nullopt, "A", false}));
}

TEST_F(UndoHistoryTest, ARecordDuringARunKeepsTheUndoneStepOffTheRedoStack) {
  history->record(entry("A"));
  history->undo(collect());
  // This record raises the revision while A's undo is in flight and clears the redo stack. When A
  // applies, the revisions differ, so A leaves the undo stack and does not go to redo.
  history->record(entry("B"));
  actions.apply();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"done undo A"}));
  EXPECT_EQ(history->state(), (UndoHistoryState{"B", std::nullopt, false}));
}

TEST_F(UndoHistoryTest, UndoingAnOlderStepAppliesItAndForgetsIt) {
  const auto first = history->record(entry("A"));
  history->record(entry("B"));
  // A is not the newest step, so the run is out of order: applied, then dropped rather than moved
  // to redo.
  history->undoStep(first, collect());
  EXPECT_EQ(actions.nextName(), "undo A");
  actions.apply();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"done undo A"}));
  EXPECT_EQ(history->state(), (UndoHistoryState{"B", std::nullopt, false}));
  EXPECT_FALSE(history->hasUndoStep(first));
}

TEST_F(UndoHistoryTest, DisposeDuringARunLeavesTheStacksEmptyAndQueuedRunsEndWithNothing) {
  history->record(entry("A"));
  history->record(entry("B"));
  history->undo(collect());
  history->undo(collect());
  // Dispose bumps the generation, so when B's run finishes it answers without touching the stacks.
  // The queued second undo then ends with nothing and asks no action.
  history->dispose();
  const auto published = states.size();
  actions.apply();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"done undo B", "nothing undo"}));
  EXPECT_TRUE(actions.idle());
  EXPECT_EQ(history->state(), (UndoHistoryState{}));
  // Nothing more was published, because emit is silent once disposed.
  EXPECT_EQ(states.size(), published);
  history->undo(collect());
  EXPECT_EQ(outcomes.back(), "nothing undo");
  // The late record answers an id but stores no step, so the group cannot open.
  EXPECT_FALSE(history->openGroup(history->record(entry("C"))));
}

TEST_F(UndoHistoryTest, ClearDuringARunEndsItWithoutTouchingTheNewStacks) {
  history->record(entry("A"));
  history->undo(collect());
  // Clear bumps the generation, so the stale answer below returns without touching the new stack
  // that holds B.
  history->clear();
  history->record(entry("B"));
  actions.stale();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"stale undo A"}));
  EXPECT_EQ(history->state().undoLabel, "B");
}

TEST_F(UndoHistoryTest, AGroupFoldsLaterWritesIntoItsStepUntilSomethingElseHappens) {
  const auto id = history->record(entry("Complete Task", {"t1"}));
  // Only the newest step's id can open a group.
  EXPECT_FALSE(history->openGroup("undo-step-99"));
  ASSERT_TRUE(history->openGroup(id));
  // The step is replaced under the same id with the new label and payload. It keeps the first
  // step's actions but has no group ids.
  EXPECT_TRUE(history->extendGroup("Complete 2 Tasks", "Complete 2 Tasks", {"t1", "t2"}));
  EXPECT_EQ(history->state().undoLabel, "Complete 2 Tasks");
  EXPECT_TRUE(history->hasUndoStep(id));

  // The extended step keeps the first step's actions.
  history->undo(collect());
  // The action is still the first step's, while the outcome below names the new label.
  EXPECT_EQ(actions.nextName(), "undo Complete Task");
  actions.apply();
  EXPECT_EQ(outcomes.back(), "done undo Complete 2 Tasks");

  // A run closes the group, and so does a record.
  EXPECT_FALSE(history->extendGroup("x", "x", {}));
  const auto next = history->record(entry("C"));
  ASSERT_TRUE(history->openGroup(next));
  // Recording D closes C's group, and C is no longer the newest step anyway.
  history->record(entry("D"));
  EXPECT_FALSE(history->extendGroup("x", "x", {}));
}

TEST_F(UndoHistoryTest, RemoveWhereDropsMatchingStepsAndTheirGroup) {
  // The set is shared, so later inserts are seen through the recorded entry.
  auto groups = std::make_shared<std::set<std::string>>(std::set<std::string>{"g1"});
  auto deleted = entry("Delete Task");
  deleted.groupIds = groups;
  const auto id = history->record(deleted);
  ASSERT_TRUE(history->openGroup(id));
  const auto published = states.size();

  // No match removes nothing and publishes nothing.
  EXPECT_EQ(history->removeWhere([](const auto& e) { return e.inGroupOf({"other"}); }), 0u);
  EXPECT_EQ(states.size(), published);

  // The entry is tested through the shared set, so "g2" matches even though it was added after
  // recording.
  groups->insert("g2");  // a redo that made a new group
  EXPECT_EQ(history->removeWhere([](const auto& e) { return e.inGroupOf({"g2"}); }), 1u);
  EXPECT_EQ(states.size(), published + 1);
  // The removed step held the open group, so the group is dropped with it.
  EXPECT_FALSE(history->openGroupId().has_value());
  EXPECT_FALSE(history->state().canUndo());
}

}  // namespace
}  // namespace velmo
