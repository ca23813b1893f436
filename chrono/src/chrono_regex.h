#pragma once

#include <string>
#include <string_view>

#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo::chrono_detail {

// ASCII lower case, with the two non-ASCII letters that match ASCII letters
// case-insensitively (the long s and the Kelvin sign) folded too.
std::u16string lowered(std::u16string_view text);

}  // namespace velmo::chrono_detail
