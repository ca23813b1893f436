/*
 * Turns one task line into a ParsedTaskIntent in two stages. First it gathers candidate spans from
 * the date, repeat, someday, destination, tag and section recognizers into one list. Then it
 * narrows that list in a fixed order: a trailing "for" is absorbed, overlaps are settled, spans
 * the caller asked to ignore are dropped, and the intent is assembled from what remains.
 */
#include "velmo/title_parser/task_natural_language_parser.h"

#include "candidate_resolution.h"
#include "case_folding.h"
#include "date_phrases.h"
#include "intent_assembly.h"
#include "name_phrases.h"
#include "repeat_phrases.h"

namespace velmo {

using namespace title_parser_detail;

namespace {

// Moves every element of more onto the end of into, keeping their order.
void append(Candidates& into, Candidates more) {
  into.insert(into.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

TaskNaturalLanguageParser::TaskNaturalLanguageParser(ChronoParser chronoParser, ChronoZone zone)
    : chronoParser_(std::move(chronoParser)), zone_(std::move(zone)) {}

// Candidates are collected in the order of recognition, which settles ties
// between equal spans: dates, the repeat phrase, someday, destinations, tags,
// sections.
ParsedTaskIntent TaskNaturalLanguageParser::parse(std::u16string_view line, const TaskParserContext& context,
                                                  const std::vector<TaskInputToken>& ignoredTokens) const {
  // The reference is cut to whole milliseconds and read in the parser's zone, so the chrono parse
  // and the repeat rule see the same local moment.
  const ChronoDateTime reference =
      zone_.toLocal(std::chrono::floor<std::chrono::milliseconds>(context.referenceTime));
  Candidates candidates = datePhraseCandidates(line, chronoParser_.parse(line, reference, zone_), reference);
  // The repeat recognizer sees only the date candidates, because the someday and name candidates
  // are appended after it.
  if (auto repeat = repeatPhraseCandidate(line, candidates, reference)) candidates.push_back(std::move(*repeat));
  append(candidates, somedayCandidates(line));

  // Name recognizers get the original line paired with its case-folded form, so spans can stay on
  // the original text.
  const FoldedLine folded{line, caseFoldedInPlace(line)};
  Candidates destinations = destinationCandidates(folded, context.activeProjectNames, context.activeAreaNames);
  // Sections take the destination candidates, so they are found second, yet they are appended
  // after the tags to keep the recognition order that breaks ties.
  Candidates sections = sectionCandidates(folded, context.activeSectionNames, destinations);
  append(candidates, std::move(destinations));
  append(candidates, tagCandidates(folded, context.activeTagNames));
  append(candidates, std::move(sections));

  // Ignored tokens are removed only after overlaps are settled, so ignoring a span never brings
  // back a shorter span it beat.
  candidates = absorbTrailingForPrefix(line, std::move(candidates));
  candidates = removeOverlaps(std::move(candidates));
  candidates = withoutIgnoredTokens(std::move(candidates), ignoredTokens);
  return assembleIntent(line, candidates);
}

}  // namespace velmo
