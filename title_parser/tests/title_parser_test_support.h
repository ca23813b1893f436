/*
 * Test helpers for the title parser. They build UTC instants and calendar days around a fixed
 * Wednesday, assemble a parser context, and run one shared parser over a line. They then flatten
 * the parsed intent's tokens into parallel lists of texts or kinds that tests compare whole.
 */
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "velmo/title_parser/task_natural_language_parser.h"

namespace velmo::testing {

using namespace std::chrono;
using namespace std::chrono_literals;

// Wednesday 10 June 2026, 10:00 UTC.
inline constexpr CalendarDay kWednesday = 2026y / June / 10;

// The day's midnight plus the hour and minute, so the defaults give 10:00 on that day.
inline Instant at(CalendarDay day, hours hour = 10h, minutes minute = 0min) {
  return Instant{sys_days{day}} + hour + minute;
}

// Going through sys_days lets the count cross month ends: 30 June plus 1 gives 1 July, and a
// negative count goes back.
inline CalendarDay plusDays(CalendarDay day, int count) { return CalendarDay{sys_days{day} + days{count}}; }

inline TaskParserContext contextAt(Instant reference, std::vector<std::u16string> projects = {},
                                   std::vector<std::u16string> areas = {}, std::vector<std::u16string> tags = {},
                                   std::vector<std::u16string> sections = {}) {
  // The lists are moved into the context in this order: projects, areas, tags, sections.
  return TaskParserContext{reference, std::move(projects), std::move(areas), std::move(tags), std::move(sections)};
}

// A parser in UTC, the zone the tests run in.
inline ParsedTaskIntent parseLine(std::u16string_view line, const TaskParserContext& context = contextAt(at(kWednesday)),
                                  const std::vector<TaskInputToken>& ignored = {}) {
  // The parser is built once, on the first call, and every later call reuses it with a zero
  // offset.
  static const TaskNaturalLanguageParser parser(ChronoParser(), ChronoZone::fixed(0));
  return parser.parse(line, context, ignored);
}

// The slot is day unless a test names another.
inline TaskWhenDate onDay(CalendarDay day, TaskWhenSlot slot = TaskWhenSlot::day) { return TaskWhenDate{day, slot}; }

// The texts of the tokens, in order.
inline std::vector<std::u16string> tokenTexts(const ParsedTaskIntent& intent) {
  std::vector<std::u16string> texts;
  for (const TaskInputToken& token : intent.tokens) texts.push_back(token.text);
  return texts;
}

// The kinds come in the same order as tokenTexts, so index i in both lists describes the same
// token.
inline std::vector<TaskInputTokenKind> tokenKinds(const ParsedTaskIntent& intent) {
  std::vector<TaskInputTokenKind> kinds;
  for (const TaskInputToken& token : intent.tokens) kinds.push_back(token.kind);
  return kinds;
}

}  // namespace velmo::testing
