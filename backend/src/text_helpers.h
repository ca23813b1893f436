/*
 * Small inline helpers for byte-wise ASCII lower-casing, trimming whitespace at both ends, and
 * reading an optional string member from JSON.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmo {

inline std::string asciiLowerCase(std::string_view text) {
  std::string out(text);
  // Each char is cast to unsigned char because passing a negative char value to std::tolower is
  // undefined.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

inline std::string trimmedWhiteSpace(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Example: "  Assistant  " gives "Assistant", and a text made only of spaces gives "".
  return std::string(text);
}

// The member's text when the value is an object holding a text under the name.
inline std::optional<std::string> textMember(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace velmo
