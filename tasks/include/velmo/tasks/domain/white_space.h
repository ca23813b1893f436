#pragma once

#include <string_view>

namespace velmo {

// The UTF-8 text without the Unicode white space (and byte order marks) around
// it, as user input is trimmed before it is judged empty or searched for.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace velmo
