
/*
 * Builds the readable text forms of token kinds, tokens and parsed intents, and the std::hash
 * specializations for the parser context and tokens. Names, titles and token texts are converted
 * to UTF-8 and put in double quotes. Times print as hours and minutes, and any empty optional
 * prints as "none". Each operator<< writes the matching toString result, and each hash combines
 * every listed field through hashAll.
 */
#include "velmo/base/value_hash.h"
#include "velmo/title_parser/parsed_task_intent.h"
#include "velmo/title_parser/task_input_token.h"
#include "velmo/title_parser/task_parser_context.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {
namespace {

// Quotes inside the text are written as they are.
std::string quotedText(std::u16string_view text) {
  std::string out(1, '"');
  out += toUtf8(text);
  out += '"';
  return out;
}

// The formatted time is cut to its first five characters; the token test expects "19:30" for
// 19h30. A missing format gives an empty text.
std::string timeText(TaskReminderTimeOfDay time) { return formatReminderTime(time).value_or("").substr(0, 5); }

// Prints "none" for an empty optional, otherwise the value passed through format.
template <class T, class Format>
std::string optionalText(const std::optional<T>& value, Format format) {
  return value ? format(*value) : "none";
}

}  // namespace

// A value outside the listed enumerators falls past the switch and is named "unknown".
std::string_view nameOf(TaskInputTokenKind kind) {
  switch (kind) {
    case TaskInputTokenKind::when: return "when";
    case TaskInputTokenKind::deadline: return "deadline";
    case TaskInputTokenKind::destination: return "destination";
    case TaskInputTokenKind::tag: return "tag";
    case TaskInputTokenKind::section: return "section";
    case TaskInputTokenKind::recurrence: return "recurrence";
  }
  return "unknown";
}

// For example, recurrence gives "TaskInputTokenKind.recurrence".
std::string toString(TaskInputTokenKind kind) { return "TaskInputTokenKind." + std::string(nameOf(kind)); }

// Offsets print as the half-open range "[start, end)", followed by the quoted text and the slot,
// reminder time and rule.
std::string toString(const TaskInputToken& token) {
  return "TaskInputToken(" + toString(token.kind) + ", [" + std::to_string(token.start) + ", " +
         std::to_string(token.end) + "), " + quotedText(token.text) +
         ", slot: " + optionalText(token.slot, [](TaskWhenSlot slot) { return toString(slot); }) +
         ", reminderTime: " + optionalText(token.reminderTime, timeText) +
         ", rule: " + optionalText(token.recurrenceRule, [](const TaskRecurrenceRule& rule) { return toString(rule); }) +
         ")";
}

std::ostream& operator<<(std::ostream& out, const TaskInputToken& token) { return out << toString(token); }

std::string toString(const ParsedTaskIntent& intent) {
  std::string tags;
  // Items are joined with ", ", with no separator before the first.
  for (const std::u16string& name : intent.tagNames) tags += (tags.empty() ? "" : ", ") + quotedText(name);
  std::string tokens;
  for (const TaskInputToken& token : intent.tokens) tokens += (tokens.empty() ? "" : ", ") + toString(token);
  return "ParsedTaskIntent(title: " + quotedText(intent.title) + ", when: " + toString(intent.when) +
         ", deadline: " + optionalText(intent.deadline, formatDateOnly) +
         ", reminderTime: " + optionalText(intent.reminderTime, timeText) +
         ", rule: " + optionalText(intent.recurrenceRule, [](const TaskRecurrenceRule& rule) { return toString(rule); }) +
         ", destination: " + optionalText(intent.destinationName, quotedText) +
         ", section: " + optionalText(intent.sectionName, quotedText) + ", tags: [" + tags + "], tokens: [" + tokens + "])";
}

std::ostream& operator<<(std::ostream& out, const ParsedTaskIntent& intent) { return out << toString(intent); }

}  // namespace velmo

// Combines the reference time and the four name lists (projects, areas, tags, sections) in a fixed
// order.
std::size_t std::hash<velmo::TaskParserContext>::operator()(const velmo::TaskParserContext& context) const noexcept {
  return velmo::hashAll(context.referenceTime, context.activeProjectNames, context.activeAreaNames,
                        context.activeTagNames, context.activeSectionNames);
}

// Combines all seven token fields, including the optional slot, reminder time and rule.
std::size_t std::hash<velmo::TaskInputToken>::operator()(const velmo::TaskInputToken& token) const noexcept {
  return velmo::hashAll(token.kind, token.start, token.end, token.text, token.slot, token.reminderTime,
                        token.recurrenceRule);
}
