/*
 * Folds text for search by lower-casing it and dropping combining marks that only accent a base
 * letter, while keeping letters such as й or が whose marks make a letter of their own. ASCII units
 * are lowered one by one. Any other character is grouped with the marks after it into a cluster,
 * which ICU normalises and lower-cases. Folder walks the UTF-16 text once and can record, for each
 * folded unit, the range of typed units it came from. findSearchMatches uses those ranges to map
 * matches back to the typed text.
 */
#include "velmo/search_text/search_folding.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace velmo {
namespace {

bool isAscii(char16_t unit) { return unit <= 127; }

// The combining marks whose removal leaves the base letter.
bool isMark(UChar32 c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

// Letters whose marks make a letter of its own (Cyrillic й, kana が).
bool isProtectedBase(UChar32 c) {
  return (c >= 0x0400 && c <= 0x052F) || (c >= 0x1C80 && c <= 0x1C8F) || (c >= 0x2DE0 && c <= 0x2DFF) ||
         (c >= 0xA640 && c <= 0xA69F) || (c >= 0x3040 && c <= 0x30FF);
}

char16_t asciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

std::u16string asciiLowered(std::u16string_view text) {
  std::u16string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), asciiLower);
  return lowered;
}

icu::UnicodeString unicodeOf(std::u16string_view text) {
  return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string u16Of(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

// A normaliser ICU cannot load leaves the text as it is: folding never fails.
icu::UnicodeString normalized(const icu::UnicodeString& text, bool compose) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer =
      compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString result = normalizer->normalize(text, status);
  return U_FAILURE(status) ? text : result;
}

void appendCodePoint(icu::UnicodeString& out, UChar32 c) { out.append(c); }

// One lower-case character without the marks that only accent its base letter.
void appendFoldedLowercase(icu::UnicodeString& out, UChar32 c) {
  if (c < 0xC0) return appendCodePoint(out, c);
  if (isMark(c)) return;
  // NFD splits the character into a base and what follows it. A character that does not split, or
  // whose tail holds anything but marks (Hangul 한 splits into jamo), is kept whole. So ǖ, already
  // lowered, becomes u followed by two marks and folds to u.
  const icu::UnicodeString decomposed = normalized(icu::UnicodeString(c), false);
  const UChar32 base = decomposed.char32At(0);
  const int32_t afterBase = U16_LENGTH(base);
  if (decomposed.length() == afterBase) return appendCodePoint(out, c);
  for (int32_t i = afterBase; i < decomposed.length();) {
    const UChar32 next = decomposed.char32At(i);
    if (!isMark(next)) return appendCodePoint(out, c);
    i += U16_LENGTH(next);
  }
  appendCodePoint(out, isProtectedBase(base) ? c : base);
}

std::u16string foldCluster(const icu::UnicodeString& cluster) {
  // A cluster of several code points is composed first, so e followed by U+0301 becomes é and then
  // folds like a single é would.
  icu::UnicodeString text = cluster.countChar32() > 1 ? normalized(cluster, true) : cluster;
  // The root locale keeps the lowering from depending on the process's default locale.
  text.toLower(icu::Locale::getRoot());
  icu::UnicodeString folded;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    appendFoldedLowercase(folded, c);
    i += U16_LENGTH(c);
  }
  return u16Of(folded);
}

// Single characters are folded once per process.
std::u16string foldCharacter(UChar32 c) {
  static std::mutex mutex;
  static std::unordered_map<UChar32, std::u16string> cache;
  {
    std::lock_guard lock(mutex);
    // The lock is released while folding, so two threads may fold the same character; emplace
    // keeps the first result and returns it to both.
    if (auto found = cache.find(c); found != cache.end()) return found->second;
  }
  std::u16string folded = foldCluster(icu::UnicodeString(c));
  std::lock_guard lock(mutex);
  return cache.emplace(c, std::move(folded)).first->second;
}

// The code point at p; a lone surrogate stands for itself.
UChar32 codePointAt(std::u16string_view text, std::size_t p) {
  const char16_t unit = text[p];
  // A lead surrogate at the end of the text, or one not followed by a trail, falls through and is
  // returned as the lone unit.
  if (U16_IS_LEAD(unit) && p + 1 < text.size() && U16_IS_TRAIL(text[p + 1])) {
    return U16_GET_SUPPLEMENTARY(unit, text[p + 1]);
  }
  return unit;
}

std::size_t unitsOf(UChar32 c) { return c > 0xFFFF ? 2 : 1; }

class Folder {
 public:
  Folder(std::u16string_view text, bool withOffsets) : text_(text), withOffsets_(withOffsets) {}

  FoldedText run() {
    std::size_t p = 0;
    std::size_t runStart = 0;
    // ASCII units only extend the pending run; each non-ASCII unit flushes the run and consumes
    // one whole cluster.
    while (p < text_.size()) {
      if (isAscii(text_[p])) {
        ++p;
        continue;
      }
      // A mark after an ASCII letter accents that letter: they fold together.
      if (isMark(codePointAt(text_, p)) && runStart < p) --p;
      flushAsciiRun(runStart, p);
      const std::size_t q = clusterEnd(p);
      appendCluster(p, q);
      runStart = p = q;
    }
    flushAsciiRun(runStart, text_.size());
    return std::move(result_);
  }

 private:
  std::size_t clusterEnd(std::size_t p) const {
    std::size_t q = p + unitsOf(codePointAt(text_, p));
    while (q < text_.size()) {
      const UChar32 next = codePointAt(text_, q);
      if (!isMark(next)) break;
      q += unitsOf(next);
    }
    return q;
  }

  void flushAsciiRun(std::size_t from, std::size_t to) {
    // Each ASCII unit maps back to exactly its own unit.
    for (std::size_t i = from; i < to; ++i) push(asciiLower(text_[i]), i, i + 1);
  }

  void appendCluster(std::size_t p, std::size_t q) {
    const UChar32 first = codePointAt(text_, p);
    // The per-process cache is used only for one non-ASCII code point with no marks; an ASCII
    // letter carrying marks goes through foldCluster.
    const bool single = unitsOf(first) == q - p;
    const std::u16string folded =
        single && first > 127 ? foldCharacter(first) : foldCluster(unicodeOf(text_.substr(p, q - p)));
    // All units of a cluster's fold share the cluster's range, so both units of an emoji at 1 map
    // to 1..3.
    for (char16_t unit : folded) push(unit, p, q);
    // A cluster that vanished widens what came before it.
    if (folded.empty() && withOffsets_ && !result_.ends.empty()) result_.ends.back() = q;
  }

  void push(char16_t unit, std::size_t start, std::size_t end) {
    result_.text.push_back(unit);
    if (!withOffsets_) return;
    result_.starts.push_back(start);
    result_.ends.push_back(end);
  }

  // Only a view: the typed text must outlive the Folder, which fold and foldSearchText build and
  // run at once.
  std::u16string_view text_;
  bool withOffsets_;
  FoldedText result_;
};

bool isAsciiText(std::u16string_view text) { return std::ranges::all_of(text, isAscii); }

std::u16string_view trimmed(std::u16string_view text) {
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && u_isUWhiteSpace(text[from])) ++from;
  while (to > from && u_isUWhiteSpace(text[to - 1])) --to;
  return text.substr(from, to - from);
}

std::u16string u16FromUtf8(std::string_view utf8) {
  return u16Of(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
}

std::string utf8From(std::u16string_view text) {
  std::string utf8;
  unicodeOf(text).toUTF8String(utf8);
  return utf8;
}

}  // namespace

FoldedText fold(std::u16string_view text) { return Folder(text, true).run(); }

std::u16string foldSearchText(std::u16string_view text) {
  // For all-ASCII text the Folder would give the same result, since every unit lowers on its own.
  if (isAsciiText(text)) return asciiLowered(text);
  return Folder(text, false).run().text;
}

std::string foldSearchText(std::string_view utf8) {
  // Bytes up to 127 only means plain ASCII UTF-8, which is lowered in place with no conversion.
  if (std::ranges::all_of(utf8, [](char byte) { return static_cast<unsigned char>(byte) <= 127; })) {
    std::string lowered(utf8);
    std::ranges::transform(lowered, lowered.begin(),
                           [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte; });
    return lowered;
  }
  // Invalid UTF-8 bytes come out of the conversion as U+FFFD, so broken input still folds.
  return utf8From(foldSearchText(u16FromUtf8(utf8)));
}

bool containsFolded(const std::optional<std::u16string>& text, std::u16string_view foldedQuery) {
  // The text is folded on every call; the query is expected to be folded already.
  return text && foldSearchText(*text).find(foldedQuery) != std::u16string::npos;
}

bool containsFolded(const std::optional<std::string>& utf8, std::string_view foldedQuery) {
  return utf8 && foldSearchText(std::string_view(*utf8)).find(foldedQuery) != std::string::npos;
}

std::vector<SearchMatchRange> findSearchMatches(std::u16string_view text, std::u16string_view query) {
  const std::u16string needle = foldSearchText(trimmed(query));
  std::vector<SearchMatchRange> matches;
  // A query that folds to nothing, such as blanks or a lone mark, matches nowhere rather than
  // everywhere.
  if (needle.empty()) return matches;
  const FoldedText folded = fold(text);
  for (std::size_t at = folded.text.find(needle); at != std::u16string::npos;
       at = folded.text.find(needle, at + needle.size())) {
    // For "cafe" in Cafe with U+0301, at is 0 and the last folded unit, index 3, ends at 5, giving
    // {0, 5}.
    matches.push_back({folded.starts[at], folded.ends[at + needle.size() - 1]});
  }
  return matches;
}

}  // namespace velmo
