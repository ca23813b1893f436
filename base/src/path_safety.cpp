/*
 * Checks ids and paths before they are used to name or reach files.
 */
#include "velmo/base/path_safety.h"

#include <algorithm>
#include <cctype>

namespace velmo {
namespace fs = std::filesystem;

bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool pathStaysInside(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(root, error);
  if (error) return false;
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return false;
  // Every component of the root must match the path's leading components, and the path must have
  // at least one more, so the root itself does not count as inside.
  const auto [rootEnd, pathAt] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
  return rootEnd == base.end() && pathAt != resolved.end();
}

}  // namespace velmo
