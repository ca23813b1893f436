#pragma once

#include <exception>
#include <variant>

namespace velmo {

// The latest state of a stream as a screen reads it: still loading, a value,
// or the stream's last error (an error does not end the stream).
struct AsyncLoading {
  bool operator==(const AsyncLoading&) const = default;
};
template <class T>
struct AsyncData {
  T value;
  bool operator==(const AsyncData&) const = default;
};
struct AsyncError {
  std::exception_ptr error;
  bool operator==(const AsyncError&) const = default;
};

template <class T>
using AsyncValue = std::variant<AsyncLoading, AsyncData<T>, AsyncError>;

// The value of a state that holds one, else none.
template <class T>
const T* valueOf(const AsyncValue<T>& state) {
  const auto* data = std::get_if<AsyncData<T>>(&state);
  return data ? &data->value : nullptr;
}

}  // namespace velmo
