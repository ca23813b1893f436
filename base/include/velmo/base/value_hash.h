/*
 * Builds std::size_t hashes of value types from their parts. hashOf picks an overload by type:
 * days, durations and time points become their integer counts, and optionals and vectors hash
 * their elements. combine folds each part into a running seed, so the result of hashAll depends on
 * field order.
 */
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "velmo/base/instant.h"

namespace velmo {

// Hashes of value types, field by field, for the std::hash specialisations.

inline void combine(std::size_t& seed, std::size_t hash) {
  seed ^= hash + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

template <class T>
std::size_t hashOf(const T& value) {
  return std::hash<T>{}(value);
}

inline std::size_t hashOf(const CalendarDay& day) {
  return hashOf(std::chrono::sys_days{day}.time_since_epoch().count());
}

template <class Rep, class Period>
std::size_t hashOf(const std::chrono::duration<Rep, Period>& duration) {
  return hashOf(duration.count());
}

template <class Clock, class Duration>
std::size_t hashOf(const std::chrono::time_point<Clock, Duration>& point) {
  return hashOf(point.time_since_epoch());
}

template <class T>
std::size_t hashOf(const std::optional<T>& value) {
  return value ? hashOf(*value) : 0x51ed27u;
}

template <class T>
std::size_t hashOf(const std::vector<T>& items) {
  // The size seeds the fold, so vectors of different lengths start from different seeds.
  std::size_t seed = items.size();
  for (const auto& item : items) combine(seed, hashOf(item));
  return seed;
}

template <class... Fields>
std::size_t hashAll(const Fields&... fields) {
  std::size_t seed = 0;
  (combine(seed, hashOf(fields)), ...);
  return seed;
}

}  // namespace velmo
