#include "velmo/tasks/domain/lower_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace velmo {

std::string toLowerCase(std::string_view text) {
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string lower;
  unicode.toUTF8String(lower);
  return lower;
}

}  // namespace velmo
