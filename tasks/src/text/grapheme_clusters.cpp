/*
 * Splits UTF-8 text into user-perceived characters, or counts them, using ICU's root-locale
 * character break iterator. Both entry points convert the text to UTF-16, collect every boundary
 * offset, and treat the spans between neighbouring offsets as the clusters.
 */
#include "text/grapheme_clusters.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "velmo/base/errors.h"

namespace velmo {
namespace {

// Boundaries of the text's clusters, in UTF-16 offsets of `text`.
std::vector<std::int32_t> clusterBoundaries(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) throw StateError(std::string("ICU character break iterator: ") + u_errorName(status));
  breaks->setText(text);
  std::vector<std::int32_t> boundaries;
  // The iterator yields offset 0 first and the text's end last, so "ab" gives 0, 1, 2, while an
  // empty text gives only 0.
  for (std::int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) boundaries.push_back(at);
  return boundaries;
}

}  // namespace

std::vector<std::string> graphemeClusters(std::string_view utf8) {
  const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  const auto boundaries = clusterBoundaries(text);
  std::vector<std::string> clusters;
  // Starting at 1 pairs each boundary with the one before it, so a single boundary yields no
  // clusters.
  for (std::size_t i = 1; i < boundaries.size(); ++i) {
    std::string cluster;
    text.tempSubStringBetween(boundaries[i - 1], boundaries[i]).toUTF8String(cluster);
    clusters.push_back(std::move(cluster));
  }
  return clusters;
}

std::size_t graphemeCount(std::string_view utf8) {
  const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  const auto boundaries = clusterBoundaries(text);
  // n boundaries enclose n - 1 clusters: {0, 1, 2} counts 2, and {0} for an empty text counts 0.
  return boundaries.empty() ? 0 : boundaries.size() - 1;
}

}  // namespace velmo
