#pragma once

#include <string_view>

namespace velmo {

// The UTF-8 text without the Unicode white space (and byte order marks) around
// it, as user input is trimmed before it is judged empty or searched for.
std::string_view trimWhiteSpace(std::string_view text);

// Empty once trimmed.
bool isBlank(std::string_view text);

// A code point of the Unicode White_Space property, or a byte order mark.
bool isWhiteSpace(char32_t codePoint);

}  // namespace velmo
