/*
 * Tests StartupSequence over a ManualScheduler, whose runPending and advanceBy let the test run
 * queued work and move time by hand. The fixture builds the steps: immediate ones finish at once,
 * held ones park their completion callback in heldDone for the test to call later. Each step
 * carries a name, the text for the slow notice, and its body.
 */
#include <gtest/gtest.h>

#include "velmo/app_core/startup_sequence.h"
#include "velmo/base/manual_scheduler.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using Done = std::function<void(std::optional<StartupFailure>)>;

struct StartupFixture {
  ManualScheduler scheduler;
  std::vector<std::string> ran;
  Done heldDone;
  std::optional<StartupFailure> databaseFailure;

  // Records the name, then answers success synchronously inside the body.
  StartupStep immediate(std::string name) {
    return {name, "", [this, name](Done done) {
              ran.push_back(name);
              done(std::nullopt);
            }};
  }
  // Records its name and keeps the completion, so the sequence stays on this step until the test
  // calls heldDone.
  StartupStep held(std::string name, std::string waitingFor) {
    return {name, waitingFor, [this, name](Done done) {
              ran.push_back(name);
              heldDone = std::move(done);
            }};
  }
};

TEST(StartupSequence, StepsRunOneTurnEachAfterTheFirstFrame) {
  StartupFixture f;
  StartupSequence sequence(f.scheduler, {f.immediate("fonts"), f.held("database", "the database to open"),
                                         f.immediate("root")});
  sequence.start();
  EXPECT_TRUE(f.ran.empty());  // nothing before the loop turns: the page is drawn first
  f.scheduler.runPending();
  // After the pending work runs, fonts has finished and database is held, so root has not started.
  EXPECT_EQ(f.ran, (std::vector<std::string>{"fonts", "database"}));
  EXPECT_EQ(sequence.state(), StartupState(StartupRunning{"database", std::nullopt}));

  // The slow notice appears at 10 s: at 9,999 ms the waiting text is still none, and one more
  // millisecond adds it.
  f.scheduler.advanceBy(9'999ms);
  EXPECT_EQ(sequence.state(), StartupState(StartupRunning{"database", std::nullopt}));
  f.scheduler.advanceBy(1ms);
  EXPECT_EQ(sequence.state(), StartupState(StartupRunning{"database", "the database to open"}));

  f.heldDone(std::nullopt);
  // Root runs only once the work queued after the answer is run, and then the sequence is done.
  f.scheduler.runPending();
  EXPECT_EQ(sequence.state(), StartupState(StartupDone{}));
  EXPECT_EQ(f.ran.back(), "root");
}

TEST(StartupSequence, AFailedStepEndsOnItsReasonAndRetryGoesOnFromIt) {
  StartupFixture f;
  int attempts = 0;
  StartupStep flaky{"backend", "the backend", [&](Done done) {
                      ++attempts;
                      // Fails on the first attempt with the second failure field true, then
                      // succeeds on every later attempt.
                      if (attempts == 1) return done(StartupFailure{"The backend did not answer.", true});
                      done(std::nullopt);
                    }};
  StartupSequence sequence(f.scheduler, {f.immediate("fonts"), flaky, f.immediate("root")});
  std::vector<StartupState> states;
  auto subscription = sequence.changes().subscribe([&](const StartupState& s) { states.push_back(s); });
  sequence.start();
  f.scheduler.runPending();
  EXPECT_EQ(sequence.state(), StartupState(StartupFailed{"backend", {"The backend did not answer.", true}}));

  // The slow notice of a failed step never comes.
  f.scheduler.advanceBy(20s);
  EXPECT_TRUE(std::holds_alternative<StartupFailed>(sequence.state()));

  // Retry goes on from the failed step: backend runs a second time and then root, while fonts does
  // not run again.
  sequence.retry();
  f.scheduler.runPending();
  EXPECT_EQ(sequence.state(), StartupState(StartupDone{}));
  EXPECT_EQ(f.ran, (std::vector<std::string>{"fonts", "root"}));  // fonts ran once
  EXPECT_EQ(attempts, 2);
}

TEST(StartupSequence, AThrowingStepFailsWithItsTextAndCannotBeRetried) {
  StartupFixture f;
  StartupStep broken{"database", "the database", [](Done) { throw std::runtime_error("file is not a database"); }};
  StartupSequence sequence(f.scheduler, {broken, f.immediate("root")});
  sequence.start();
  f.scheduler.runPending();
  // A throw becomes a failure whose text is the exception's what() and whose second field is
  // false.
  EXPECT_EQ(sequence.state(), StartupState(StartupFailed{"database", {"file is not a database", false}}));
  // Retry on that failure starts nothing, so root never runs.
  sequence.retry();
  f.scheduler.runPending();
  EXPECT_TRUE(f.ran.empty());
}

TEST(StartupSequence, ALateSecondAnswerChangesNothing) {
  StartupFixture f;
  StartupSequence sequence(f.scheduler, {f.held("database", "the database"), f.immediate("root")});
  sequence.start();
  f.scheduler.runPending();
  Done done = f.heldDone;
  // The first answer, a failure, settles the step. The success that follows is ignored, and root
  // does not run.
  done(StartupFailure{"locked", true});
  done(std::nullopt);
  f.scheduler.runPending();
  EXPECT_TRUE(std::holds_alternative<StartupFailed>(sequence.state()));
  EXPECT_EQ(f.ran, (std::vector<std::string>{"database"}));
}

}  // namespace
}  // namespace velmo
