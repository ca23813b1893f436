#include "velmo/base/observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo {
namespace {

std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

TEST(ObservableTest, AnErrorDoesNotEndTheStream) {
  Subject<int> subject;
  std::vector<std::string> seen;
  auto subscription = subject.observable()
                          .map([](int v) {
                            if (v < 0) throw std::runtime_error("negative");
                            return v * 10;
                          })
                          .subscribe([&](const int& v) { seen.push_back(std::to_string(v)); },
                                     [&](std::exception_ptr e) { seen.push_back(messageOf(e)); });
  subject.emit(1);
  subject.emit(-1);
  subject.emit(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"10", "negative", "20"}));
}

TEST(ObservableTest, CancellingStopsDeliveryAtOnceEvenDuringAnEmission) {
  Subject<int> subject;
  std::vector<int> first;
  std::vector<int> second;
  Subscription b;
  auto a = subject.observable().subscribe([&](const int& v) {
    first.push_back(v);
    b.cancel();  // the later subscriber must not get this value
  });
  b = subject.observable().subscribe([&](const int& v) { second.push_back(v); });
  subject.emit(1);
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_TRUE(second.empty());
  EXPECT_EQ(subject.observerCount(), 1u);

  {
    auto scoped = subject.observable().subscribe([&](const int& v) { second.push_back(v); });
  }
  subject.emit(2);
  EXPECT_TRUE(second.empty());
}

TEST(ObservableTest, AnEmissionOutlivesASubscriberDestroyingTheSubject) {
  auto owner = std::make_unique<Subject<int>>();
  std::vector<int> later;
  auto destroying = owner->observable().subscribe([&](const int&) { owner.reset(); });
  auto after = owner->observable().subscribe([&](const int& v) { later.push_back(v); });
  owner->emit(7);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(later, std::vector<int>{7});
}

TEST(ObservableTest, DistinctUntilChangedDropsRepeatsOnly) {
  Subject<int> subject;
  std::vector<int> seen;
  auto s = subject.observable().distinctUntilChanged().subscribe([&](const int& v) { seen.push_back(v); });
  for (int v : {1, 1, 2, 2, 1}) subject.emit(v);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
}

TEST(ObservableTest, EachSubscriberStartsItsOwnProducer) {
  int started = 0;
  int stopped = 0;
  Observable<int> cold([&](Observer<int> observer) {
    ++started;
    observer.value(started);
    return Subscription([&] { ++stopped; });
  });
  std::vector<int> seen;
  {
    auto a = cold.subscribe([&](const int& v) { seen.push_back(v); });
    auto b = cold.subscribe([&](const int& v) { seen.push_back(v); });
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(stopped, 2);
}

}  // namespace
}  // namespace velmo
