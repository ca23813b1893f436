#pragma once

#include <expected>

namespace velmo {

// The outcome of an operation whose failures the caller is expected to handle.
// Programming errors and the named format and state errors are thrown instead.
template <class T, class E>
using Result = std::expected<T, E>;

}  // namespace velmo
