/*
 * Runs the startup steps one after another through the scheduler. Each step reports through a done
 * callback with an optional failure. States are published as running, failed or done. If a step
 * runs past kSlowStepLimit, its running state is published again with what it is waiting for. An
 * attempt counter and a shared alive flag make stale callbacks do nothing.
 */
#include "velmo/app_core/startup_sequence.h"

#include <exception>

#include "velmo/app_core/caught_errors.h"

namespace velmo {
StartupSequence::StartupSequence(Scheduler& scheduler, std::vector<StartupStep> steps)
    : scheduler_(scheduler), steps_(std::move(steps)), state_(StartupRunning{steps_.empty() ? "" : steps_[0].name, {}}) {}

// Clearing the flag makes queued work and late done calls do nothing after destruction.
StartupSequence::~StartupSequence() {
  *alive_ = false;
  cancelSlowTimer();
}

// With no steps, this publishes done straight away.
void StartupSequence::start() { runStep(0); }

// Only a retryable failure can be retried, and it restarts at the failed step.
void StartupSequence::retry() {
  const auto* failed = std::get_if<StartupFailed>(&state_);
  if (!failed || !failed->failure.retryable) return;
  runStep(failedStep_);
}

void StartupSequence::runStep(std::size_t index) {
  cancelSlowTimer();
  if (index >= steps_.size()) {
    setState(StartupDone{});
    return;
  }
  const std::uint64_t attempt = ++attempt_;
  setState(StartupRunning{steps_[index].name, {}});
  // The step runs from a posted task, after the running state is published.
  scheduler_.post([this, alive = alive_, index, attempt] {
    if (!*alive || attempt != attempt_) return;
    slowTimer_ = scheduler_.postAfter(kSlowStepLimit, [this, alive, index, attempt] {
      if (!*alive || attempt != attempt_) return;
      slowTimer_.reset();
      setState(StartupRunning{steps_[index].name, steps_[index].waitingFor});
    });
    auto done = [this, alive, index, attempt](std::optional<StartupFailure> failure) {
      if (!*alive) return;
      finishStep(index, attempt, std::move(failure));
    };
    try {
      // A step that throws becomes a failure that cannot be retried.
      steps_[index].run(done);
    } catch (...) {
      done(StartupFailure{exceptionMessage(std::current_exception()), false});
    }
  });
}

void StartupSequence::finishStep(std::size_t index, std::uint64_t attempt, std::optional<StartupFailure> failure) {
  // A step answering twice, or after a newer attempt began, changes nothing.
  if (attempt != attempt_ || !std::holds_alternative<StartupRunning>(state_)) return;
  // Moving the attempt on makes any further done call for this step stale.
  ++attempt_;
  cancelSlowTimer();
  if (failure) {
    failedStep_ = index;
    setState(StartupFailed{steps_[index].name, std::move(*failure)});
    return;
  }
  runStep(index + 1);
}

void StartupSequence::setState(StartupState state) {
  state_ = std::move(state);
  changes_.publish(state_);
}

void StartupSequence::cancelSlowTimer() {
  if (slowTimer_) scheduler_.cancel(*slowTimer_);
  slowTimer_.reset();
}

}  // namespace velmo
