#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/app_core/latest_value_publisher.h"
#include "velmo/base/scheduler.h"

namespace velmo {

// Why start-up stopped, in words for the user, and whether trying again may help.
struct StartupFailure {
  std::string reason;
  bool retryable = false;
  bool operator==(const StartupFailure&) const = default;
};

// One step: `run` calls `done` once, with no failure when it worked. A step
// that throws fails with the exception's text.
struct StartupStep {
  std::string name;
  std::string waitingFor;  // "the database to open": shown when the step is slow
  std::function<void(std::function<void(std::optional<StartupFailure>)> done)> run;
};

struct StartupRunning {
  std::string step;
  // Set once the step has run longer than the slow limit.
  std::optional<std::string> waitingFor;
  bool operator==(const StartupRunning&) const = default;
};
struct StartupFailed {
  std::string step;
  StartupFailure failure;
  bool operator==(const StartupFailed&) const = default;
};
struct StartupDone {
  bool operator==(const StartupDone&) const = default;
};
using StartupState = std::variant<StartupRunning, StartupFailed, StartupDone>;

// Runs the start-up steps one after another, each in its own turn of the
// event loop, so the start-up page is drawn before any of them. A failed step
// ends the sequence on a failure (never a spinner left up); a step running
// past the slow limit says what it waits for.
class StartupSequence {
 public:
  static constexpr std::chrono::milliseconds kSlowStepLimit{10'000};

  StartupSequence(Scheduler& scheduler, std::vector<StartupStep> steps);
  ~StartupSequence();
  StartupSequence(const StartupSequence&) = delete;
  StartupSequence& operator=(const StartupSequence&) = delete;

  void start();
  // After a retryable failure: runs the failed step again and goes on from there.
  void retry();

  const StartupState& state() const { return state_; }
  Observable<StartupState> changes() const { return changes_.observable(); }

 private:
  void runStep(std::size_t index);
  void finishStep(std::size_t index, std::uint64_t attempt, std::optional<StartupFailure> failure);
  void setState(StartupState state);
  void cancelSlowTimer();

  Scheduler& scheduler_;
  std::vector<StartupStep> steps_;
  StartupState state_;
  std::size_t failedStep_ = 0;
  std::uint64_t attempt_ = 0;
  std::optional<Scheduler::TimerId> slowTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  LatestValuePublisher<StartupState> changes_;
};

}  // namespace velmo
