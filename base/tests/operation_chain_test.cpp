#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmo/base/error_reporting.h"
#include "velmo/base/operation_chain.h"

namespace velmo {
namespace {

TEST(OperationChainTest, EachOperationWaitsForTheOneBeforeToFinishOnce) {
  OperationChain chain;
  std::vector<int> started;
  std::function<void()> finishFirst;
  chain.run([&](std::function<void()> finished) {
    started.push_back(1);
    finishFirst = finished;
  });
  chain.run([&](std::function<void()> finished) {
    started.push_back(2);
    finished();
  });
  chain.run([&](std::function<void()>) { started.push_back(3); });
  EXPECT_EQ(started, (std::vector<int>{1}));

  finishFirst();
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
  // A second call must not let a fourth operation start beside the third.
  finishFirst();
  chain.run([&](std::function<void()>) { started.push_back(4); });
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
}

TEST(OperationChainTest, AThrowingOperationIsReportedAndTheNextOneRuns) {
  std::vector<std::string> reported;
  ScopedErrorReporter reporter([&](std::exception_ptr error, std::string_view) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported.emplace_back(e.what());
    }
  });
  OperationChain chain;
  bool secondRan = false;
  chain.run([](std::function<void()>) { throw std::runtime_error("broken step"); });
  chain.run([&](std::function<void()> finished) {
    secondRan = true;
    finished();
  });
  EXPECT_TRUE(secondRan);
  EXPECT_EQ(reported, std::vector<std::string>{"broken step"});
}

TEST(OperationChainTest, FinishingAfterTheChainIsGoneDoesNothing) {
  std::function<void()> finish;
  bool secondRan = false;
  {
    OperationChain chain;
    chain.run([&](std::function<void()> finished) { finish = finished; });
    chain.run([&](std::function<void()>) { secondRan = true; });
  }
  finish();
  EXPECT_FALSE(secondRan);
}

}  // namespace
}  // namespace velmo
