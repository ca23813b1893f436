#include "name_phrases.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "case_folding.h"
#include "velmo/utf16_text/blanks.h"

namespace velmo::title_parser_detail {
namespace {

// Offsets in the line grouped by the folded code unit at which a name would
// begin there, so a name is tried only where its first letter is.
using OffsetsByUnit = std::unordered_map<char16_t, std::vector<std::size_t>>;

// The name, and for a name with spaces the spellings a symbol phrase may use
// instead: without the spaces, and with "-" or "_" for each. Folded.
std::vector<std::u16string> foldedNameVariants(std::u16string_view name) {
  std::u16string folded = caseFoldedInPlace(name);
  std::vector<std::u16string> variants{folded};
  if (folded.find(u' ') != std::u16string::npos) {
    std::u16string joined;
    std::ranges::copy_if(folded, std::back_inserter(joined), [](char16_t unit) { return unit != u' '; });
    std::u16string hyphened = folded;
    std::u16string underscored = folded;
    std::ranges::replace(hyphened, u' ', u'-');
    std::ranges::replace(underscored, u' ', u'_');
    for (std::u16string* variant : {&joined, &hyphened, &underscored}) {
      if (std::ranges::find(variants, *variant) == variants.end()) variants.push_back(std::move(*variant));
    }
  }
  std::erase_if(variants, [](const std::u16string& variant) { return variant.empty(); });
  return variants;
}

bool isBlankName(std::u16string_view name) { return trimmed(name).empty(); }

// Offsets of the symbol that may begin a phrase, by the unit after the symbol.
OffsetsByUnit symbolOffsets(const FoldedLine& line, char16_t symbol,
                            const std::function<bool(std::size_t)>& acceptsLeft) {
  OffsetsByUnit offsets;
  for (std::size_t i = 0; i + 1 < line.folded.size(); ++i) {
    if (line.folded[i] == symbol && acceptsLeft(i)) offsets[line.folded[i + 1]].push_back(i);
  }
  return offsets;
}

// The spans of symbol + name in the line, for every spelling of the name in
// turn, each ending where a word ends.
void findSymbolNameRanges(const FoldedLine& line, const OffsetsByUnit& offsets, std::u16string_view name,
                          const std::function<void(TextRange)>& yield) {
  // Every spelling starts with the name's first letter unless the name starts
  // with a space: most names are ruled out before their spellings are made.
  if (offsets.empty() || (name.front() != u' ' && !offsets.contains(foldedFirstUnit(name)))) return;
  for (const std::u16string& variant : foldedNameVariants(name)) {
    const auto bucket = offsets.find(variant.front());
    if (bucket == offsets.end()) continue;
    for (const std::size_t at : bucket->second) {
      const std::size_t end = at + 1 + variant.size();
      if (end > line.folded.size() || line.folded.compare(at + 1, variant.size(), variant) != 0) continue;
      if (!isWordCharacterAt(line.text, end)) yield({at, end});
    }
  }
}

bool isAsciiWordUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
         unit == u'_';
}

std::size_t skipBlanks(std::u16string_view text, std::size_t from) {
  while (from < text.size() && isBlank(text[from])) ++from;
  return from;
}

// Where a name may start after "in" or "into" and at least one blank: the
// offset of the word "in"/"into" and the offset after the blanks, by the
// folded unit found there. "in" is tried before "into", as the words are
// written left to right.
struct ConversationalStart {
  std::size_t wordStart = 0;
  std::size_t nameStart = 0;
};
using ConversationalStarts = std::unordered_map<char16_t, std::vector<ConversationalStart>>;

ConversationalStarts conversationalStarts(const FoldedLine& line) {
  ConversationalStarts starts;
  const std::u16string_view text = line.text;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (i > 0 && isAsciiWordUnit(text[i - 1])) continue;
    for (const std::u16string_view word : {std::u16string_view(u"in"), std::u16string_view(u"into")}) {
      if (i + word.size() >= text.size() || !equalsAsciiIgnoringCase(text.substr(i, word.size()), word)) continue;
      if (!isBlank(text[i + word.size()])) continue;
      const std::size_t nameStart = skipBlanks(text, i + word.size());
      if (nameStart < text.size()) starts[line.folded[nameStart]].push_back({i, nameStart});
    }
  }
  return starts;
}

std::vector<std::u16string> foldedWords(std::u16string_view name) {
  std::vector<std::u16string> words;
  const std::u16string folded = caseFoldedInPlace(trimmed(name));
  std::size_t i = 0;
  while (i < folded.size()) {
    std::size_t end = i;
    while (end < folded.size() && !isBlank(folded[end])) ++end;
    words.push_back(folded.substr(i, end - i));
    i = skipBlanks(folded, end);
  }
  return words;
}

// The end of the name's words from `at`, separated by blanks and ending where
// a word ends; none when they are not there.
std::optional<std::size_t> wordsEnd(const FoldedLine& line, const std::vector<std::u16string>& words, std::size_t at) {
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) {
      const std::size_t next = skipBlanks(line.folded, at);
      if (next == at) return std::nullopt;
      at = next;
    }
    if (line.folded.compare(at, words[k].size(), words[k]) != 0) return std::nullopt;
    at += words[k].size();
  }
  if (isWordCharacterAt(line.text, at)) return std::nullopt;
  return at;
}

// "in Name" and "into Name", left to right and not overlapping.
void findConversationalRanges(const FoldedLine& line, const ConversationalStarts& starts, std::u16string_view name,
                              const std::function<void(TextRange)>& yield) {
  if (starts.empty() || !starts.contains(foldedFirstUnit(trimmed(name)))) return;
  const std::vector<std::u16string> words = foldedWords(name);
  const auto bucket = starts.find(words.front().front());
  if (bucket == starts.end()) return;
  std::size_t searchFrom = 0;
  for (const ConversationalStart& start : bucket->second) {
    if (start.wordStart < searchFrom) continue;
    if (const auto end = wordsEnd(line, words, start.nameStart)) {
      yield({start.wordStart, *end});
      searchFrom = *end;
    }
  }
}

RecognizedToken nameCandidate(const FoldedLine& line, TaskInputTokenKind kind, TextRange range) {
  RecognizedToken candidate;
  candidate.kind = kind;
  candidate.start = range.start;
  candidate.end = range.end;
  candidate.text = textOf(line.text, range);
  return candidate;
}

bool isLeftBoundary(const FoldedLine& line, std::size_t at) { return !isWordCharacterBefore(line.text, at); }

}  // namespace

Candidates destinationCandidates(const FoldedLine& line, const std::vector<std::u16string>& projectNames,
                                 const std::vector<std::u16string>& areaNames) {
  const OffsetsByUnit plusSigns = symbolOffsets(line, u'+', [&line](std::size_t at) { return isLeftBoundary(line, at); });
  const ConversationalStarts inWords = conversationalStarts(line);
  Candidates candidates;
  for (const auto* names : {&projectNames, &areaNames}) {
    for (const std::u16string& name : *names) {
      if (isBlankName(name)) continue;
      const auto yield = [&](TextRange range) {
        candidates.push_back(nameCandidate(line, TaskInputTokenKind::destination, range));
        candidates.back().destinationName = name;
      };
      findSymbolNameRanges(line, plusSigns, name, yield);
      findConversationalRanges(line, inWords, name, yield);
    }
  }
  return candidates;
}

Candidates tagCandidates(const FoldedLine& line, const std::vector<std::u16string>& tagNames) {
  const OffsetsByUnit numberSigns =
      symbolOffsets(line, u'#', [&line](std::size_t at) { return isLeftBoundary(line, at); });
  Candidates candidates;
  for (const std::u16string& name : tagNames) {
    if (isBlankName(name)) continue;
    findSymbolNameRanges(line, numberSigns, name, [&](TextRange range) {
      candidates.push_back(nameCandidate(line, TaskInputTokenKind::tag, range));
      candidates.back().tagName = name;
    });
  }
  return candidates;
}

Candidates sectionCandidates(const FoldedLine& line, const std::vector<std::u16string>& sectionNames,
                             const Candidates& destinations) {
  const auto followsDestination = [&destinations](std::size_t at) {
    return std::ranges::any_of(destinations, [at](const RecognizedToken& destination) { return destination.end == at; });
  };
  const OffsetsByUnit slashes = symbolOffsets(
      line, u'/', [&](std::size_t at) { return isLeftBoundary(line, at) || followsDestination(at); });
  Candidates candidates;
  for (const std::u16string& name : sectionNames) {
    if (isBlankName(name)) continue;
    findSymbolNameRanges(line, slashes, name, [&](TextRange range) {
      candidates.push_back(nameCandidate(line, TaskInputTokenKind::section, range));
      candidates.back().sectionName = name;
    });
  }
  return candidates;
}

}  // namespace velmo::title_parser_detail
