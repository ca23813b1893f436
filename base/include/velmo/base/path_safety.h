#pragma once

#include <filesystem>
#include <string_view>

namespace velmo {

// True for the canonical text form of a UUID (8-4-4-4-12 hexadecimal digits).
// Ids that arrive from outside (replies, synced rows) name a file or folder
// only when they have this shape: nothing else can climb out of a folder.
bool isUuidText(std::string_view text);

// True when `path`, resolved as far as it exists (links included), lies
// strictly below `root` resolved the same way. Checked right before a path is
// written or removed: a link inside the root could still lead elsewhere.
bool pathStaysInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace velmo
