#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "velmo/base/error_reporting.h"

namespace velmo {

// Keeps a subscription alive; destroying or cancelling it stops delivery at
// once, even in the middle of an emission.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <class T>
struct Observer {
  std::function<void(const T&)> onValue;
  std::function<void(std::exception_ptr)> onError;

  void value(const T& v) const {
    if (onValue) onValue(v);
  }
  void error(std::exception_ptr e) const {
    if (onError) onError(e);
  }
};

// A stream of values and errors. An error does not end the stream: a watched
// query whose re-run fails reports the error and keeps watching. Cold: each
// subscriber starts its own producer.
template <class T>
class Observable {
 public:
  using Producer = std::function<Subscription(Observer<T>)>;

  explicit Observable(Producer producer) : producer_(std::move(producer)) {}

  // Values the producer sends after cancellation are dropped, so a callback
  // may cancel its own subscription safely. What a callback throws is
  // reported on its own and never reaches the producer: a subscriber cannot
  // fail the write that fed it, nor keep the value from other subscribers.
  Subscription subscribe(Observer<T> observer) const {
    auto alive = std::make_shared<bool>(true);
    Observer<T> guarded{
        [alive, onValue = std::move(observer.onValue)](const T& v) {
          if (!*alive || !onValue) return;
          try {
            onValue(v);
          } catch (...) {
            reportUnexpectedError(std::current_exception(), "a stream subscriber failed on a value");
          }
        },
        [alive, onError = std::move(observer.onError)](std::exception_ptr e) {
          if (!*alive || !onError) return;
          try {
            onError(e);
          } catch (...) {
            reportUnexpectedError(std::current_exception(), "a stream subscriber failed on an error");
          }
        }};
    auto inner = std::make_shared<Subscription>(producer_(std::move(guarded)));
    return Subscription([alive, inner] {
      *alive = false;
      inner->cancel();
    });
  }

  Subscription subscribe(std::function<void(const T&)> onValue,
                         std::function<void(std::exception_ptr)> onError = {}) const {
    return subscribe(Observer<T>{std::move(onValue), std::move(onError)});
  }

  // Each value transformed; a throwing transform becomes an error of the stream.
  template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
  Observable<U> map(F transform) const {
    return Observable<U>([source = *this, transform = std::move(transform)](Observer<U> out) {
      return source.subscribe(
          [out, transform](const T& v) {
            std::optional<U> mapped;
            try {
              mapped.emplace(transform(v));
            } catch (...) {
              out.error(std::current_exception());
              return;
            }
            out.value(*mapped);
          },
          [out](std::exception_ptr e) { out.error(e); });
    });
  }

  // Drops a value equal to the one delivered just before it.
  Observable<T> distinctUntilChanged() const {
    return Observable<T>([source = *this](Observer<T> out) {
      auto last = std::make_shared<std::optional<T>>();
      return source.subscribe(
          [out, last](const T& v) {
            if (*last && **last == v) return;
            *last = v;
            out.value(v);
          },
          [out](std::exception_ptr e) { out.error(e); });
    });
  }

 private:
  Producer producer_;
};

// A hot stream that the owner pushes into; every current subscriber gets each
// value. Subscribers may come and go during an emission.
template <class T>
class Subject {
 public:
  // An observer may destroy the subject's owner: the emission keeps the state
  // alive and reads nothing of the subject after it starts.
  void emit(const T& value) const {
    const std::shared_ptr<State> state = state_;
    for (const auto& [id, observer] : std::map(state->observers)) {
      if (state->observers.contains(id)) observer.value(value);
    }
  }

  void fail(std::exception_ptr error) const {
    const std::shared_ptr<State> state = state_;
    for (const auto& [id, observer] : std::map(state->observers)) {
      if (state->observers.contains(id)) observer.error(error);
    }
  }

  std::size_t observerCount() const { return state_->observers.size(); }

  Observable<T> observable() const {
    return Observable<T>([weak = std::weak_ptr<State>(state_)](Observer<T> observer) {
      auto state = weak.lock();
      if (!state) return Subscription();
      const std::uint64_t id = state->nextId++;
      state->observers.emplace(id, std::move(observer));
      return Subscription([weak, id] {
        if (auto s = weak.lock()) s->observers.erase(id);
      });
    });
  }

 private:
  struct State {
    std::map<std::uint64_t, Observer<T>> observers;
    std::uint64_t nextId = 1;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace velmo
