#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Conversions that never fail: an unpaired surrogate or an invalid UTF-8
// sequence becomes the replacement character U+FFFD.
std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace velmo
