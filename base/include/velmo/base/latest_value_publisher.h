#pragma once

#include <cstdint>

#include "velmo/base/observable.h"

namespace velmo {

// Hands each new value to every listener, over a snapshot of the listeners.
// A listener that publishes again from inside a delivery does not start a
// nested one: the delivery in progress finishes, then every listener hears
// the newest value. So each listener ends on the latest value, in order.
template <class T>
class LatestValuePublisher {
 public:
  void publish(const T& value) {
    latest_ = value;
    ++version_;
    if (publishing_) return;
    publishing_ = true;
    std::uint64_t delivered = 0;
    while (delivered != version_) {
      delivered = version_;
      const T shown = latest_;
      subject_.emit(shown);
    }
    publishing_ = false;
  }

  Observable<T> observable() const { return subject_.observable(); }

 private:
  T latest_{};
  std::uint64_t version_ = 0;
  bool publishing_ = false;
  Subject<T> subject_;
};

}  // namespace velmo
