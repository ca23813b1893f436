#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "velmo/base/error_reporting.h"
#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"

namespace velmo {

// The answer to a job of a facade whose core could not be opened.
class StorageUnavailable : public std::runtime_error {
 public:
  StorageUnavailable() : std::runtime_error("The local database is not available.") {}
};

// The UI thread's only way to the data core. The core (the database, the
// repositories, later the sync engine's database work) is made, used and
// destroyed on the storage scheduler, one job at a time, as plain
// synchronous code. The UI thread posts jobs and receives their results, and
// list snapshots, on its own scheduler, as immutable shared values; it never
// waits for the storage thread.
//
// Call every member from the UI thread. The storage scheduler must outlive
// the facade and every subscription it gave.
template <class Core>
class StorageFacade {
 public:
  using Open = std::function<std::unique_ptr<Core>()>;
  using OpenFailed = std::function<void(std::exception_ptr)>;

  // Makes the core on the storage scheduler. When `open` throws, the error
  // goes to onOpenFailed on the UI scheduler (to the unexpected-error
  // reporter without one) and the facade stays empty: its jobs answer with
  // StorageUnavailable, its streams stay silent.
  StorageFacade(Scheduler& storage, Scheduler& ui, Open open, OpenFailed onOpenFailed = {})
      : storage_(storage), ui_(ui), state_(std::make_shared<State>()) {
    storage_.post([state = state_, ui = &ui_, alive = uiAlive_, open = std::move(open),
                   onOpenFailed = std::move(onOpenFailed)] {
      std::exception_ptr error;
      try {
        state->core = open();
      } catch (...) {
        if (!onOpenFailed) throw;
        error = std::current_exception();
      }
      // Posted once the handler is done with the exception, and handed over
      // whole: the UI thread then holds the only reference, and the exception
      // is freed where it is read.
      if (error) {
        ui->post([alive, onOpenFailed, error = std::move(error)] {
          if (*alive) onOpenFailed(error);
        });
      }
    });
  }

  // Ends the streams and destroys the core on the storage scheduler, after
  // the jobs already posted; results still on their way are dropped.
  ~StorageFacade() {
    *uiAlive_ = false;
    storage_.post([state = state_] {
      state->watches.clear();
      state->core.reset();
    });
  }

  StorageFacade(const StorageFacade&) = delete;
  StorageFacade& operator=(const StorageFacade&) = delete;

  // What a job answers: its value, or what it threw (a StorageUnavailable
  // when the core could not be opened).
  template <class R>
  using Answer = std::expected<R, std::exception_ptr>;

  // Runs the job with the core on the storage scheduler; hands its answer to
  // onResult on the UI scheduler. Every job is answered, unless the facade
  // is destroyed first.
  template <class Job>
    requires(!std::is_void_v<std::invoke_result_t<Job, Core&>>)
  void run(Job job, std::function<void(Answer<std::invoke_result_t<Job, Core&>>)> onResult) {
    using R = std::invoke_result_t<Job, Core&>;
    storage_.post([state = state_, ui = &ui_, alive = uiAlive_, job = std::move(job),
                   onResult = std::move(onResult)]() mutable {
      auto answer = std::make_shared<Answer<R>>(std::unexpected(std::exception_ptr()));
      try {
        if (!state->core) throw StorageUnavailable();
        *answer = job(*state->core);
      } catch (...) {
        *answer = std::unexpected(std::current_exception());
      }
      ui->post([alive, answer, onResult = std::move(onResult)] {
        if (*alive && onResult) onResult(std::move(*answer));
      });
    });
  }

  // Runs the job with the core on the storage scheduler, for its effect.
  template <class Job>
    requires std::is_void_v<std::invoke_result_t<Job, Core&>>
  void run(Job job) {
    storage_.post([state = state_, job = std::move(job)]() mutable {
      if (state->core) job(*state->core);  // what it throws goes to the storage thread's reporting
    });
  }

  // Opens a stream of the core on the storage scheduler and delivers its
  // values on the UI scheduler, as shared snapshots. Values that pile up
  // before the UI takes them are coalesced: the UI gets the latest. Errors
  // come one by one. Cancelling stops delivery at once.
  template <class T>
  Subscription watch(std::function<Observable<T>(Core&)> open,
                     std::function<void(std::shared_ptr<const T>)> onValue,
                     std::function<void(std::exception_ptr)> onError = {}) {
    const std::uint64_t id = nextWatchId_++;
    auto mailbox = std::make_shared<Mailbox<T>>();
    auto alive = std::make_shared<std::atomic<bool>>(true);
    auto deliver = [storage = &storage_, alive, uiAlive = uiAlive_, mailbox, onValue = std::move(onValue)] {
      std::shared_ptr<const T> latest;
      {
        const std::lock_guard lock(mailbox->mutex);
        latest = std::exchange(mailbox->latest, nullptr);
        mailbox->posted = false;
      }
      if (!*alive || !*uiAlive || !latest) return;
      if (onValue) onValue(latest);
      // The snapshot the UI let go of is freed on the storage thread: freeing
      // a large list costs more than a frame can spare.
      storage->post([previous = std::exchange(mailbox->delivered, std::move(latest))] {});
    };
    storage_.post([state = state_, ui = &ui_, id, alive, uiAlive = uiAlive_, mailbox, deliver, open = std::move(open),
                   onError = std::move(onError)] {
      if (!state->core || !*alive) return;
      state->watches[id] = open(*state->core).subscribe(
          [ui, mailbox, deliver](const T& value) {
            auto snapshot = std::make_shared<const T>(value);
            bool alreadyPosted = false;
            {
              const std::lock_guard lock(mailbox->mutex);
              mailbox->latest = std::move(snapshot);
              alreadyPosted = std::exchange(mailbox->posted, true);
            }
            // Posted outside the lock: a scheduler that runs work at once must not find it held.
            if (!alreadyPosted) ui->post(deliver);
          },
          [ui, alive, uiAlive, onError](std::exception_ptr error) {
            ui->post([alive, uiAlive, onError, error] {
              if (*alive && *uiAlive && onError) onError(error);
            });
          });
    });
    return Subscription([storage = &storage_, state = state_, id, alive] {
      *alive = false;
      storage->post([state, id] { state->watches.erase(id); });
    });
  }

 private:
  struct State {
    std::unique_ptr<Core> core;
    std::map<std::uint64_t, Subscription> watches;  // touched on the storage scheduler only
  };

  template <class T>
  struct Mailbox {
    std::mutex mutex;
    std::shared_ptr<const T> latest;
    bool posted = false;
    std::shared_ptr<const T> delivered;  // the UI's last value; touched on the UI scheduler only
  };

  Scheduler& storage_;
  Scheduler& ui_;
  std::shared_ptr<State> state_;
  std::shared_ptr<std::atomic<bool>> uiAlive_ = std::make_shared<std::atomic<bool>>(true);
  std::uint64_t nextWatchId_ = 1;
};

}  // namespace velmo
