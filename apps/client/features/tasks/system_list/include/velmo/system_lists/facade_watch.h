#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "velmo/base/errors.h"
#include "velmo/base/storage_facade.h"
#include "velmo/data/providers/async_value.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// One live read of the data core as a screen holds it: the latest value or
// error, and the last value, kept while a new read starts so a list never
// falls back to loading. Opening a new read cancels the one before; a read
// cancelled before its turn on the storage thread never runs. UI thread only.
template <class T>
class FacadeWatch {
 public:
  using Open = std::function<Observable<T>(LocalDataCore&)>;

  FacadeWatch(StorageFacade<LocalDataCore>& storage, std::function<void()> changed)
      : storage_(storage), changed_(std::move(changed)) {}

  void open(Open read) {
    read_ = std::move(read);
    reopen();
  }

  // The same read again, from scratch (a retry).
  void reopen() {
    subscription_.cancel();
    state_ = AsyncLoading{};
    if (!read_) return;
    auto alive = alive_;
    subscription_ = storage_.watch<T>(
        [read = read_](LocalDataCore& core) {
          if (!core.tasks) throw StateError("An open account is required for local data.");
          return read(core);
        },
        [this, alive](std::shared_ptr<const T> value) {
          if (!*alive) return;
          last_ = value;
          state_ = AsyncData<T>{*value};
          if (changed_) changed_();
        },
        [this, alive](std::exception_ptr error) {
          if (!*alive) return;
          state_ = AsyncError{error};
          if (changed_) changed_();
        });
  }

  void close() {
    subscription_.cancel();
    read_ = nullptr;
  }

  const AsyncValue<T>& state() const { return state_; }
  // The latest value this watch delivered, of this read or an earlier one.
  const T* last() const { return last_.get(); }
  bool hasFailed() const { return std::holds_alternative<AsyncError>(state_); }

  ~FacadeWatch() { *alive_ = false; }
  FacadeWatch(const FacadeWatch&) = delete;
  FacadeWatch& operator=(const FacadeWatch&) = delete;

 private:
  StorageFacade<LocalDataCore>& storage_;
  std::function<void()> changed_;
  Open read_;
  AsyncValue<T> state_ = AsyncLoading{};
  std::shared_ptr<const T> last_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Subscription subscription_;
};

}  // namespace velmo
