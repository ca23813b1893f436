#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace velmo {

// One value of the channels' standard codec: null, a boolean, a 64-bit integer,
// a double, a UTF-8 string, a list or a string-keyed map of such values.
class StandardValue {
 public:
  using List = std::vector<StandardValue>;
  using Map = std::map<std::string, StandardValue, std::less<>>;
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map>;

  StandardValue() = default;
  StandardValue(std::nullptr_t) {}
  StandardValue(bool value) : storage_(value) {}
  StandardValue(int value) : storage_(std::int64_t{value}) {}
  StandardValue(std::int64_t value) : storage_(value) {}
  StandardValue(double value) : storage_(value) {}
  StandardValue(const char* value) : storage_(std::string(value)) {}
  StandardValue(std::string value) : storage_(std::move(value)) {}
  StandardValue(List value) : storage_(std::move(value)) {}
  StandardValue(Map value) : storage_(std::move(value)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }

  // The value when it holds exactly this type, else null.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&storage_);
  }

  // An integer or a double as a double; nothing for any other type.
  std::optional<double> number() const;

  // The entry of a map under the key; nothing when this is no map or lacks it.
  const StandardValue* find(std::string_view key) const;

  const Storage& storage() const { return storage_; }

  friend bool operator==(const StandardValue&, const StandardValue&) = default;

 private:
  Storage storage_;
};

std::ostream& operator<<(std::ostream& out, const StandardValue& value);

}  // namespace velmo
