/*
 * Lowercases ASCII capitals unit by unit and maps units 0x017F to 's' and 0x212A to 'k'; the
 * length never changes.
 */
#include "chrono_regex.h"

namespace velmo::chrono_detail {

std::u16string lowered(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& unit : out) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    else if (unit == 0x017f) unit = u's';
    else if (unit == 0x212a) unit = u'k';
  }
  return out;
}

}  // namespace velmo::chrono_detail
