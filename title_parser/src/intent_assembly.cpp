/*
 * Turns the settled candidates of one line into a ParsedTaskIntent. The title is the line with
 * every candidate span cut out and its blanks collapsed, and each single-value slot takes the
 * first candidate that carries it. The candidates must be ascending by start and must not overlap,
 * because the title is cut by walking them left to right. A reminder cue at the start of the title
 * is removed only when some candidate is a When.
 */
#include "intent_assembly.h"

#include <algorithm>

#include "case_folding.h"
#include "date_phrases.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"

namespace velmo::title_parser_detail {
namespace {

// "Remind me to", "remind me" and "Reminder:" at the start of a title. The
// words end where a word ends, so "Remind me together" keeps "together".
const Regex& reminderCueExpression() {
  static const Regex& pattern = compiledOnce(u"^\\s*(?:remind\\s+me\\b(?:\\s+to\\b)?|reminder\\s*:)\\s*");
  return pattern;
}

std::u16string withoutReminderCue(const std::u16string& title) {
  const auto cue = reminderCueExpression().search(title);
  if (!cue) return title;
  // The cue pattern also consumes the blanks around it, and normalizing rejoins the pieces, so
  // "Remind me to call Ann" becomes "call Ann".
  return normalizedWhitespace(title.substr(0, cue->start()) + title.substr(cue->end()));
}

std::u16string cleanTitle(std::u16string_view line, const Candidates& candidates) {
  std::u16string title;
  std::size_t from = 0;
  for (const RecognizedToken& candidate : candidates) {
    // Copies the text between the previous candidate's end and this one's start, so each start
    // must not be below the previous end.
    title.append(line.substr(from, candidate.start - from));
    from = candidate.end;
  }
  title.append(line.substr(from));
  title = normalizedWhitespace(title);
  const bool hasWhen = std::ranges::any_of(
      candidates, [](const RecognizedToken& candidate) { return candidate.kind == TaskInputTokenKind::when; });
  // The cue is stripped only when a When was recognised, so "Reminder: buy milk" with no date
  // keeps its words.
  return hasWhen ? withoutReminderCue(title) : title;
}

template <class T>
void takeFirst(std::optional<T>& into, const std::optional<T>& value) {
  // The first present value wins, and later candidates never overwrite it.
  if (!into && value) into = value;
}

std::optional<TaskReminderTimeOfDay> reminderTimeOf(const RecognizedToken& candidate) {
  if (!candidate.reminderAt) return std::nullopt;
  return timeOfDay(*candidate.reminderAt);
}

TaskInputToken tokenOf(const RecognizedToken& candidate) {
  TaskInputToken token;
  token.kind = candidate.kind;
  token.start = candidate.start;
  token.end = candidate.end;
  token.text = candidate.text;
  // Only a dated When carries a slot; other When forms leave the token's slot at its default.
  if (const TaskWhenDate* when = whenDate(candidate.when)) token.slot = when->slot;
  token.reminderTime = reminderTimeOf(candidate);
  token.recurrenceRule = candidate.recurrenceRule;
  return token;
}

}  // namespace

std::u16string normalizedWhitespace(std::u16string_view text) {
  std::u16string normalized;
  normalized.reserve(text.size());
  bool pendingSpace = false;
  for (const char16_t unit : text) {
    if (isBlank(unit)) {
      // A blank only marks a space as pending, and only once some text has been written, so
      // leading blanks vanish. A space is written just before the next non-blank unit, so trailing
      // blanks are never written: "  a   b " gives "a b".
      pendingSpace = !normalized.empty();
      continue;
    }
    if (pendingSpace) normalized += u' ';
    pendingSpace = false;
    normalized += unit;
  }
  return normalized;
}

ParsedTaskIntent assembleIntent(std::u16string_view line, const Candidates& candidates) {
  ParsedTaskIntent intent;
  intent.title = cleanTitle(line, candidates);
  for (const RecognizedToken& candidate : candidates) {
    takeFirst(intent.when, candidate.when);
    takeFirst(intent.deadline, candidate.deadline);
    takeFirst(intent.reminderTime, reminderTimeOf(candidate));
    takeFirst(intent.recurrenceRule, candidate.recurrenceRule);
    takeFirst(intent.destinationName, candidate.destinationName);
    takeFirst(intent.sectionName, candidate.sectionName);
    // Tags collect into a list rather than first-wins, and sameName filters repeats so the same
    // tag is not added twice.
    if (candidate.tagName && std::ranges::none_of(intent.tagNames, [&candidate](const std::u16string& taken) {
          return sameName(taken, *candidate.tagName);
        })) {
      intent.tagNames.push_back(*candidate.tagName);
    }
    // Every candidate becomes a token, even one whose values lost to an earlier candidate.
    intent.tokens.push_back(tokenOf(candidate));
  }
  return intent;
}

}  // namespace velmo::title_parser_detail
