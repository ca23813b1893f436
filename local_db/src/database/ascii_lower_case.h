#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace velmo {

// SQLite matches table names ASCII-case-insensitively; change tracking keys
// them in this one spelling.
inline std::string asciiLowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace velmo
