/*
 * StandardValue gets a numeric view, a map lookup and a printed form, each of which tests which
 * alternative the stored variant holds.
 */
#include "velmo/channels/standard_value.h"

#include <iomanip>

namespace velmo {

std::optional<double> StandardValue::number() const {
  // An int64 beyond 2^53 in magnitude may lose precision when converted to double.
  if (const auto* integer = get<std::int64_t>()) return static_cast<double>(*integer);
  if (const auto* real = get<double>()) return *real;
  return std::nullopt;
}

const StandardValue* StandardValue::find(std::string_view key) const {
  const auto* map = get<Map>();
  if (!map) return nullptr;
  // The map's std::less<> comparator lets it look up by string_view without building a
  // std::string.
  const auto found = map->find(key);
  return found == map->end() ? nullptr : &found->second;
}

std::ostream& operator<<(std::ostream& out, const StandardValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out << "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out << (v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, std::string>) {
          // Strings and map keys are printed quoted with escapes, so a map prints like {"x": 1}.
          out << std::quoted(v);
        } else if constexpr (std::is_same_v<T, StandardValue::List>) {
          out << '[';
          for (std::size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
          out << ']';
        } else if constexpr (std::is_same_v<T, StandardValue::Map>) {
          out << '{';
          bool first = true;
          for (const auto& [key, entry] : v) {
            out << (first ? "" : ", ") << std::quoted(key) << ": " << entry;
            first = false;
          }
          out << '}';
        } else {
          // Only int64 and double reach this branch, and both print with the stream's current
          // formatting.
          out << v;
        }
      },
      value.storage());
  return out;
}

}  // namespace velmo
