/*
 * Checks combineLatest2, 3 and 4 over Subject inputs. No output comes until every input has
 * delivered once; after that, each input value gives one output built from every input's latest
 * value. Errors from an input or from a throwing combine function reach the output as error events
 * without ending it. Cancelling the output removes its observer from every input. Each test
 * gathers the output through collect.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "velmo/data/streams/combine_latest.h"

namespace velmo {
namespace {

// Everything the output delivered: its values in order and how many error events it sent.
struct Collected {
  std::vector<std::string> values;
  int errors = 0;
};

// Both handlers write through a reference to into, so into must outlive the returned Subscription;
// each test keeps that Subscription in a local for its whole body.
Subscription collect(const Observable<std::string>& stream, Collected& into) {
  return stream.subscribe([&into](const std::string& value) { into.values.push_back(value); },
                          [&into](std::exception_ptr) { ++into.errors; });
}

TEST(CombineLatestTest, TheFirstOutputWaitsForEveryInput) {
  Subject<int> a;
  Subject<std::string> b;
  Subject<char> c;
  Collected out;
  auto subscription = collect(combineLatest3(a.observable(), b.observable(), c.observable(),
                                             [](int x, const std::string& y, char z) { return std::to_string(x) + y + z; }),
                              out);
  // a's 1 is replaced by 2 before c has a value, so the first output comes when c emits and reads
  // "2bc"; b's next value then gives "2Bc".
  a.emit(1);
  a.emit(2);
  b.emit("b");
  EXPECT_TRUE(out.values.empty());
  c.emit('c');
  b.emit("B");
  EXPECT_EQ(out.values, (std::vector<std::string>{"2bc", "2Bc"}));
}

TEST(CombineLatestTest, TwoValuesOfOneInputThenOneOfTheOtherGiveOneOutput) {
  Subject<int> a;
  Subject<int> b;
  Collected out;
  auto subscription = collect(
      combineLatest2(a.observable(), b.observable(), [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); }),
      out);
  a.emit(1);
  a.emit(2);
  b.emit(3);
  EXPECT_EQ(out.values, (std::vector<std::string>{"2,3"}));
}

TEST(CombineLatestTest, ErrorsPassOnWithoutEndingTheOutput) {
  Subject<int> a;
  Subject<int> b;
  Subject<int> c;
  Subject<int> d;
  Collected out;
  auto subscription = collect(combineLatest4(a.observable(), b.observable(), c.observable(), d.observable(),
                                             [](int w, int x, int y, int z) -> std::string {
                                               if (w < 0) throw std::runtime_error("negative");
                                               return std::to_string(w + x + y + z);
                                             }),
                              out);
  // b fails before any input has a value, yet the error reaches the output at once, and b still
  // delivers values afterwards.
  b.fail(std::make_exception_ptr(std::runtime_error("early")));
  EXPECT_EQ(out.errors, 1) << "an error before every input delivered is passed on at once";
  a.emit(-1);
  b.emit(1);
  c.emit(1);
  // d's 1 completes the set, so the combine runs with w = -1 and throws; that is the second error
  // and gives no value.
  d.emit(1);
  EXPECT_EQ(out.errors, 2) << "a failing combine is one error event";
  // With a at 1 the combine gives 1+1+1+1 = 4, the only value, since the throwing run added none.
  a.emit(1);
  EXPECT_EQ(out.values, (std::vector<std::string>{"4"}));
}

TEST(CombineLatestTest, CancellingTheOutputCancelsEveryInput) {
  Subject<int> a;
  Subject<int> b;
  Collected out;
  auto subscription = collect(combineLatest2(a.observable(), b.observable(), [](int x, int y) { return std::to_string(x + y); }), out);
  EXPECT_EQ(a.observerCount(), 1u);
  subscription.cancel();
  EXPECT_EQ(a.observerCount(), 0u);
  EXPECT_EQ(b.observerCount(), 0u);
}

}  // namespace
}  // namespace velmo
