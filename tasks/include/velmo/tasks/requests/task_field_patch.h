#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace velmo {

// Leave the field as it is.
struct TaskFieldUnchanged {
  bool operator==(const TaskFieldUnchanged&) const = default;
};

// Set the field to nothing.
struct TaskFieldClear {
  bool operator==(const TaskFieldClear&) const = default;
};

// Set the field to a value.
template <class T>
struct TaskFieldSet {
  T value;
  bool operator==(const TaskFieldSet&) const = default;
};

// What an edit does to one optional field. Patches over different value types
// are different types, so they never compare equal.
template <class T>
using TaskFieldPatch = std::variant<TaskFieldUnchanged, TaskFieldClear, TaskFieldSet<T>>;

// How screens turn an edited optional value into a patch: none clears, a value sets.
template <class T>
TaskFieldPatch<T> taskFieldPatchOf(std::optional<T> value) {
  if (!value) return TaskFieldClear{};
  return TaskFieldSet<T>{std::move(*value)};
}

template <class T>
const T* patchedValue(const TaskFieldPatch<T>& patch) {
  const auto* set = std::get_if<TaskFieldSet<T>>(&patch);
  return set ? &set->value : nullptr;
}

}  // namespace velmo
