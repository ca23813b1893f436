#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "velmo/base/observable.h"

namespace velmo {

// Each value of the source passed through an asynchronous read, one read at a
// time and in the order of the values. A read that gives none (it failed)
// emits nothing; results of a cancelled subscription are dropped.
template <class T, class U>
Observable<U> readInOrder(Observable<T> source, std::function<void(const T&, std::function<void(std::optional<U>)>)> read) {
  return Observable<U>([source = std::move(source), read = std::move(read)](Observer<U> out) {
    struct State {
      std::deque<T> waiting;
      bool reading = false;
      bool alive = true;
    };
    auto state = std::make_shared<State>();
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [state, read, out, weakPump = std::weak_ptr<std::function<void()>>(pump)] {
      if (state->reading || state->waiting.empty() || !state->alive) return;
      state->reading = true;
      T next = std::move(state->waiting.front());
      state->waiting.pop_front();
      read(next, [state, out, weakPump](std::optional<U> value) {
        if (!state->alive) return;
        state->reading = false;
        if (value) out.value(*value);
        if (auto again = weakPump.lock()) (*again)();
      });
    };
    auto inner = std::make_shared<Subscription>(source.subscribe([state, pump](const T& value) {
      state->waiting.push_back(value);
      (*pump)();
    }));
    return Subscription([state, inner, pump] {
      state->alive = false;
      inner->cancel();
    });
  });
}

}  // namespace velmo
