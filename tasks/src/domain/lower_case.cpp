/*
 * Converts UTF-8 text to lower case or to case-folded form through ICU. Each public function
 * decodes the bytes into an ICU string, transforms that string in place and encodes the result
 * back to UTF-8.
 */
#include "velmo/tasks/domain/lower_case.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmo {

namespace {

icu::UnicodeString unicodeOf(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8Of(const icu::UnicodeString& text) {
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace

std::string toLowerCase(std::string_view text) {
  icu::UnicodeString unicode = unicodeOf(text);
  // The root locale applies ICU's language-neutral mappings, so the result does not depend on the
  // device's language.
  unicode.toLower(icu::Locale::getRoot());
  return utf8Of(unicode);
}

std::string caseFolded(std::string_view text) {
  icu::UnicodeString unicode = unicodeOf(text);
  unicode.foldCase(U_FOLD_CASE_DEFAULT);
  return utf8Of(unicode);
}

}  // namespace velmo
