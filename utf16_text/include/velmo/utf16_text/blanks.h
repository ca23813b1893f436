#pragma once

#include <string_view>

namespace velmo {

// ECMAScript's white space (what `\s` and trim() take).
bool isBlank(char16_t unit);
std::u16string_view trimmed(std::u16string_view text);
std::u16string_view trimmedEnd(std::u16string_view text);

}  // namespace velmo
