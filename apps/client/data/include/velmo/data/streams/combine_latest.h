#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "velmo/base/observable.h"

namespace velmo {

namespace detail {

// The latest value of each input; the output's first value waits for the
// slowest input, then every input value gives one output.
template <class Combine, class... Ts>
auto combineLatestOf(Combine combine, Observable<Ts>... inputs) {
  using Out = std::decay_t<std::invoke_result_t<Combine, const Ts&...>>;
  return Observable<Out>([combine = std::move(combine), inputs = std::make_tuple(std::move(inputs)...)](
                             Observer<Out> out) {
    auto latest = std::make_shared<std::tuple<std::optional<Ts>...>>();
    auto emitIfComplete = [combine, latest, out] {
      const bool complete = std::apply([](const auto&... values) { return (values.has_value() && ...); }, *latest);
      if (!complete) return;
      std::optional<Out> result;
      try {
        result.emplace(std::apply([&](const auto&... values) { return combine(*values...); }, *latest));
      } catch (...) {
        out.error(std::current_exception());  // the next input value may succeed again
        return;
      }
      out.value(*result);
    };
    auto subscriptions = std::make_shared<std::vector<Subscription>>();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (subscriptions->push_back(std::get<I>(inputs).subscribe(
           [latest, emitIfComplete](const auto& value) {
             std::get<I>(*latest) = value;
             emitIfComplete();
           },
           [out](std::exception_ptr error) { out.error(error); })),
       ...);
    }(std::index_sequence_for<Ts...>{});
    return Subscription([subscriptions] {
      for (auto& subscription : *subscriptions) subscription.cancel();
    });
  });
}

}  // namespace detail

// Streams joined by their latest values: `combine` takes one value of each
// input, in argument order. Errors of the inputs and of `combine` become
// error events; none ends the output, which ends only when cancelled.
template <class A, class B, class Combine>
auto combineLatest2(Observable<A> a, Observable<B> b, Combine combine) {
  return detail::combineLatestOf(std::move(combine), std::move(a), std::move(b));
}

template <class A, class B, class C, class Combine>
auto combineLatest3(Observable<A> a, Observable<B> b, Observable<C> c, Combine combine) {
  return detail::combineLatestOf(std::move(combine), std::move(a), std::move(b), std::move(c));
}

template <class A, class B, class C, class D, class Combine>
auto combineLatest4(Observable<A> a, Observable<B> b, Observable<C> c, Observable<D> d, Combine combine) {
  return detail::combineLatestOf(std::move(combine), std::move(a), std::move(b), std::move(c), std::move(d));
}

}  // namespace velmo
