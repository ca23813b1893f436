/*
 * Turns the candidate spans recognised in a typed line into the ones a parse applies.
 * absorbTrailingForPrefix widens a trailing When on a day over a "for" before it. removeOverlaps
 * keeps the leftmost, longest spans. withoutIgnoredTokens drops the candidates that
 * already-applied tokens claim. Each function takes the candidates by value and returns a new
 * list.
 */
#include "candidate_resolution.h"

#include <algorithm>

#include "case_folding.h"
#include "velmo/utf16_text/blanks.h"

namespace velmo::title_parser_detail {
namespace {

bool isTrailingFiller(char16_t unit) {
  return isBlank(unit) || unit == u'.' || unit == u',' || unit == u';' || unit == u':' || unit == u'!' ||
         unit == u'?' || unit == u')' || unit == u']';
}

// Whether nothing but punctuation and other recognised spans follows the
// candidate.
bool isTrailingToken(std::u16string_view line, const RecognizedToken& candidate, const Candidates& all) {
  // Walks right from the candidate's end, skipping filler and jumping over any other candidate
  // that covers the position; a non-filler unit that no candidate covers means the candidate is
  // not trailing.
  std::size_t p = candidate.end;
  while (p < line.size()) {
    if (isTrailingFiller(line[p])) {
      ++p;
      continue;
    }
    std::optional<std::size_t> furthest;
    for (const RecognizedToken& other : all) {
      // Skips the candidate itself and every span not covering p; among those covering it, the
      // furthest end wins, so nested spans are passed in one jump.
      if (&other == &candidate || other.start > p || p >= other.end) continue;
      furthest = std::max(furthest.value_or(0), other.end);
    }
    if (!furthest) return false;
    p = *furthest;
  }
  return true;
}

// The start of "for" and its blanks right before `end`, when a non-blank
// character and at least one blank come before that "for".
std::optional<std::size_t> trailingForPrefix(std::u16string_view line, std::size_t end) {
  std::size_t wordEnd = end;
  while (wordEnd > 0 && isBlank(line[wordEnd - 1])) --wordEnd;
  // Fails when no blank ends the text before `end`, or when there are fewer than three units left
  // for "for".
  if (wordEnd == end || wordEnd < 3) return std::nullopt;
  const std::size_t wordStart = wordEnd - 3;
  if (!equalsAsciiIgnoringCase(line.substr(wordStart, 3), u"for")) return std::nullopt;
  std::size_t before = wordStart;
  while (before > 0 && isBlank(line[before - 1])) --before;
  // before == wordStart means "for" ends a longer word such as "before"; before == 0 means only
  // blanks precede it, so it opens the line. Example: "Buy a gift for tomorrow" with end 15 gives
  // wordStart 11 and before 10.
  if (before == wordStart || before == 0) return std::nullopt;
  return wordStart;
}

std::size_t distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

}  // namespace

Candidates absorbTrailingForPrefix(std::u16string_view line, Candidates candidates) {
  // Reads use this unchanged copy, so widening one candidate never changes the trailing test of
  // the next.
  const Candidates found = candidates;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const RecognizedToken& candidate = found[i];
    if (candidate.kind != TaskInputTokenKind::when || whenDate(candidate.when) == nullptr) continue;
    if (!isTrailingToken(line, candidate, found)) continue;
    if (const auto start = trailingForPrefix(line, candidate.start)) {
      candidates[i] = candidate.copyWithStart(*start, textOf(line, {*start, candidate.end}));
    }
  }
  return candidates;
}

Candidates removeOverlaps(Candidates candidates) {
  // Sorts ascending by start, the longer span first on the same start; the stable sort keeps
  // recognition order when start and end are equal.
  std::ranges::stable_sort(candidates, [](const RecognizedToken& a, const RecognizedToken& b) {
    return a.start != b.start ? a.start < b.start : a.end > b.end;
  });
  Candidates kept;
  std::size_t keptEnd = 0;
  for (RecognizedToken& candidate : candidates) {
    // Example: [5,20), [5,12) and [15,25) keep only [5,20), because each later start falls before
    // keptEnd 20.
    if (candidate.start < keptEnd) continue;
    keptEnd = std::max(keptEnd, candidate.end);
    kept.push_back(std::move(candidate));
  }
  return kept;
}

Candidates withoutIgnoredTokens(Candidates candidates, const std::vector<TaskInputToken>& ignoredTokens) {
  // Each candidate can be claimed once, so two ignored "#x" tokens remove two "#x" candidates
  // rather than one twice.
  std::vector<bool> claimed(candidates.size(), false);
  for (const TaskInputToken& ignored : ignoredTokens) {
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const RecognizedToken& candidate = candidates[i];
      if (claimed[i] || candidate.kind != ignored.kind || !sameName(candidate.text, ignored.text)) continue;
      // Strict < keeps the earlier candidate when two are equally near.
      if (!nearest || distance(candidate.start, ignored.start) < distance(candidates[*nearest].start, ignored.start)) {
        nearest = i;
      }
    }
    if (nearest) claimed[*nearest] = true;
  }
  Candidates remaining;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!claimed[i]) remaining.push_back(std::move(candidates[i]));
  }
  return remaining;
}

}  // namespace velmo::title_parser_detail
