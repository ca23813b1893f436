#pragma once

#include <functional>

#include "velmo/base/error_reporting.h"
#include "velmo/base/operation_chain.h"

namespace velmo {

// Runs one controller's reorder writes strictly one after another, so a
// reorder is computed from the order the one before it stored. A work that
// fails answers its own caller and does not stop the works behind it.
class ReorderQueue {
 public:
  template <class T>
  using Work = std::function<void(std::function<void(T)> complete)>;

  template <class T>
  void enqueue(Work<T> work, std::function<void(T)> done = {}) {
    chain_.run([work = std::move(work), done = std::move(done)](std::function<void()> finished) {
      try {
        work([done, finished](T result) {
          if (done) done(std::move(result));
          finished();
        });
      } catch (...) {
        finished();
        reportUnexpectedError(std::current_exception(), "a queued reorder");
      }
    });
  }

 private:
  OperationChain chain_;
};

}  // namespace velmo
