#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "velmo/base/error_reporting.h"
#include "velmo/base/observable.h"
#include "velmo/base/operation_chain.h"
#include "velmo/undo_history/undo_entry.h"
#include "velmo/undo_history/undo_outcome.h"

namespace velmo {

// Labelled steps that can be undone and redone, one run at a time.
//
// Runs (undo, redo, undoStep) queue on one chain and choose their step when
// their turn comes. After a run the step moves to the other stack only when
// its action applied, it was the newest step of its stack, and nothing was
// recorded meanwhile; a stale step leaves the history, a failed one stays
// where it was. `clear` and `dispose` make every queued run end with
// nothing and keep a run in flight away from the stacks.
//
// Application thread only. Made shared, because a run's answer may arrive
// after the owner let go.
template <class Payload>
class UndoHistory : public std::enable_shared_from_this<UndoHistory<Payload>> {
 public:
  using Entry = UndoEntry<Payload>;
  using Outcome = UndoStepOutcome<Payload>;
  using OutcomeDone = std::function<void(Outcome)>;

  static constexpr std::size_t kLimit = 100;

  static std::shared_ptr<UndoHistory> create() { return std::shared_ptr<UndoHistory>(new UndoHistory()); }

  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Adds a step and forgets every redo step; answers the step's id.
  std::string record(Entry entry) {
    std::string id = "undo-step-" + std::to_string(nextStepNumber_++);
    if (disposed_) return id;
    ++revision_;
    openGroupId_.reset();
    redo_.clear();
    undo_.push_back(std::make_shared<Step>(Step{id, std::move(entry)}));
    undoIds_.insert(id);
    if (undo_.size() > kLimit) {
      const auto oldest = undo_.end() - static_cast<std::ptrdiff_t>(kLimit);
      for (auto it = undo_.begin(); it != oldest; ++it) undoIds_.erase((*it)->id);
      undo_.erase(undo_.begin(), oldest);
    }
    emit();
    return id;
  }

  // Lets later writes fold into the newest step while it stays the newest.
  bool openGroup(const std::string& stepId) {
    if (disposed_ || undo_.empty() || undo_.back()->id != stepId) return false;
    openGroupId_ = stepId;
    return true;
  }

  // Replaces the open group's step with one of the new label and payload.
  bool extendGroup(std::string label, std::string reportLabel, Payload payload) {
    if (!openGroupId_ || undo_.empty() || undo_.back()->id != *openGroupId_) {
      openGroupId_.reset();
      return false;
    }
    const auto& current = *undo_.back();
    Entry entry{std::move(label), std::move(reportLabel), current.entry.undoAction, current.entry.redoAction,
                std::move(payload), nullptr};
    undo_.back() = std::make_shared<Step>(Step{current.id, std::move(entry)});
    emit();
    return true;
  }

  void closeGroup() { openGroupId_.reset(); }
  const std::optional<std::string>& openGroupId() const { return openGroupId_; }

  void undo(OutcomeDone done) {
    enqueue(UndoDirection::undo, [](UndoHistory& h) { return Choice{newest(h.undo_), false}; }, std::move(done));
  }

  void redo(OutcomeDone done) {
    enqueue(UndoDirection::redo, [](UndoHistory& h) { return Choice{newest(h.redo_), false}; }, std::move(done));
  }

  // Undoes one step wherever it is on the undo stack; a step that is not the
  // newest is applied and then forgotten.
  void undoStep(std::string stepId, OutcomeDone done) {
    enqueue(
        UndoDirection::undo,
        [stepId = std::move(stepId)](UndoHistory& h) {
          auto step = h.stepWithId(stepId);
          return Choice{step, step && step != h.undo_.back()};
        },
        std::move(done));
  }

  // Removes every step whose entry passes the test; answers how many.
  std::size_t removeWhere(const std::function<bool(const Entry&)>& test) {
    std::size_t removed = 0;
    for (auto* stack : {&undo_, &redo_}) {
      removed += static_cast<std::size_t>(std::erase_if(*stack, [&](const std::shared_ptr<Step>& step) {
        if (!test(step->entry)) return false;
        if (stack == &undo_) undoIds_.erase(step->id);
        return true;
      }));
    }
    if (openGroupId_ && !stepWithId(*openGroupId_)) openGroupId_.reset();
    if (removed > 0) emit();
    return removed;
  }

  // Constant time: toasts tied to steps ask after every published state.
  bool hasUndoStep(const std::string& stepId) const { return undoIds_.contains(stepId); }

  UndoHistoryState state() const {
    return UndoHistoryState{undo_.empty() ? std::nullopt : std::optional(undo_.back()->entry.label),
                            redo_.empty() ? std::nullopt : std::optional(redo_.back()->entry.label), busy_};
  }

  Observable<UndoHistoryState> stateChanges() const { return changes_.observable(); }

  // Empties both stacks; queued runs end with nothing.
  void clear() {
    ++generation_;
    openGroupId_.reset();
    if (undo_.empty() && redo_.empty()) return;
    undo_.clear();
    undoIds_.clear();
    redo_.clear();
    emit();
  }

  // Clears and stops for good: nothing is stored or published any more.
  void dispose() {
    if (disposed_) return;
    clear();
    disposed_ = true;
  }

  bool disposed() const { return disposed_; }

 private:
  struct Step {
    std::string id;
    Entry entry;
  };
  struct Choice {
    std::shared_ptr<Step> step;
    bool outOfOrder = false;
  };
  using Stack = std::vector<std::shared_ptr<Step>>;

  UndoHistory() = default;

  static std::shared_ptr<Step> newest(const Stack& stack) { return stack.empty() ? nullptr : stack.back(); }

  std::shared_ptr<Step> stepWithId(const std::string& id) const {
    auto it = std::ranges::find_if(undo_, [&](const auto& step) { return step->id == id; });
    return it == undo_.end() ? nullptr : *it;
  }

  void emit() {
    if (!disposed_) changes_.emit(state());
  }

  void enqueue(UndoDirection direction, std::function<Choice(UndoHistory&)> choose, OutcomeDone done) {
    const std::uint64_t generation = generation_;
    chain_.run([self = this->shared_from_this(), direction, generation, choose = std::move(choose),
                done = std::move(done)](std::function<void()> finished) {
      auto answer = [done, finished](Outcome outcome) {
        // The caller's reaction comes first, so what it queues waits behind
        // nothing but runs queued before it.
        try {
          if (done) done(std::move(outcome));
        } catch (...) {
          reportUnexpectedError(std::current_exception(), "an undo run's caller failed");
        }
        finished();
      };
      if (self->disposed_ || self->generation_ != generation) return answer(UndoStepNothing{direction});
      Choice choice = choose(*self);
      if (!choice.step) return answer(UndoStepNothing{direction});
      self->run(std::move(choice), direction, generation, std::move(answer));
    });
  }

  void run(Choice choice, UndoDirection direction, std::uint64_t generation, OutcomeDone answer) {
    const std::uint64_t revision = revision_;
    openGroupId_.reset();
    busy_ = true;
    emit();
    auto step = choice.step;
    const UndoAction& action = direction == UndoDirection::undo ? step->entry.undoAction : step->entry.redoAction;
    auto called = std::make_shared<bool>(false);
    UndoActionDone finish = [self = this->shared_from_this(), choice, direction, generation, revision, answer,
                             called](UndoActionResult result) {
      if (std::exchange(*called, true)) return;
      self->finishRun(choice, direction, generation, revision, std::move(result), answer);
    };
    try {
      action(finish);
    } catch (...) {
      finish(std::unexpected(std::current_exception()));
    }
  }

  void finishRun(const Choice& choice, UndoDirection direction, std::uint64_t generation, std::uint64_t revision,
                 UndoActionResult result, const OutcomeDone& answer) {
    const auto& step = choice.step;
    busy_ = false;
    if (!result) {
      emit();
      return answer(UndoStepFailed<Payload>{direction, step->id, step->entry, UndoFailure{result.error()}});
    }
    const UndoWrite write = *result;
    Outcome outcome = write == UndoWrite::stale ? Outcome(UndoStepStale<Payload>{direction, step->entry})
                                                : Outcome(UndoStepDone<Payload>{direction, step->entry});
    if (generation != generation_) return answer(std::move(outcome));
    Stack& from = direction == UndoDirection::undo ? undo_ : redo_;
    Stack& to = direction == UndoDirection::undo ? redo_ : undo_;
    const bool wasThere = std::erase(from, step) > 0;
    if (wasThere && &from == &undo_) undoIds_.erase(step->id);
    if (write == UndoWrite::applied && !choice.outOfOrder && revision == revision_ && wasThere) {
      to.push_back(step);
      if (&to == &undo_) undoIds_.insert(step->id);
    }
    emit();
    answer(std::move(outcome));
  }

  Stack undo_;
  std::unordered_set<std::string> undoIds_;  // the ids on the undo stack
  Stack redo_;
  std::uint64_t nextStepNumber_ = 0;
  std::uint64_t revision_ = 0;
  std::uint64_t generation_ = 0;
  bool busy_ = false;
  bool disposed_ = false;
  std::optional<std::string> openGroupId_;
  OperationChain chain_;
  Subject<UndoHistoryState> changes_;
};

}  // namespace velmo
