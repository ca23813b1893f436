#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The user-perceived characters of a UTF-8 text, in order: "é" written as e
// and a combining accent is one, and so is a family emoji. Malformed bytes
// become U+FFFD.
std::vector<std::string> graphemeClusters(std::string_view utf8);

std::size_t graphemeCount(std::string_view utf8);

}  // namespace velmo
