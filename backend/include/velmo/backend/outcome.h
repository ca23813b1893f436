#pragma once

#include <exception>
#include <expected>
#include <functional>

namespace velmo {

// The result of one step of a backend conversation: a value or the error that
// ended it. Adapters classify the error into their own failure before a
// caller sees it.
template <class T>
using Outcome = std::expected<T, std::exception_ptr>;

// Receives the result of asynchronous work, always on the application thread.
template <class T>
using Callback = std::function<void(T)>;

// An Outcome holding the exception currently being handled.
inline std::unexpected<std::exception_ptr> currentError() {
  return std::unexpected(std::current_exception());
}

template <class E>
std::unexpected<std::exception_ptr> errorOf(E error) {
  return std::unexpected(std::make_exception_ptr(std::move(error)));
}

}  // namespace velmo
