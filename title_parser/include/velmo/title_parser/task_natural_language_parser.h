#pragma once

#include <string_view>
#include <vector>

#include "velmo/chrono/chrono_parser.h"
#include "velmo/chrono/chrono_zone.h"
#include "velmo/title_parser/parsed_task_intent.h"
#include "velmo/title_parser/task_input_token.h"
#include "velmo/title_parser/task_parser_context.h"

namespace velmo {

// Reads one typed task line ("Call the bank tomorrow at 9am #finance +Admin")
// into a ParsedTaskIntent. A pure function of its arguments: it reads no
// storage and keeps nothing between calls, so one parser may serve any number
// of lines. Any line gives a result; a phrase that does not fit stays in the
// title.
class TaskNaturalLanguageParser {
 public:
  // The reference time of a context is read as wall-clock time in `zone`.
  explicit TaskNaturalLanguageParser(ChronoParser chronoParser = ChronoParser(),
                                     ChronoZone zone = ChronoZone::system());

  // `ignoredTokens` are spans that must not be applied again (those already in
  // a stored title, carried along edits by remapTaskInputTokenSpans): each
  // keeps the nearest recognised span of its kind and text in the title.
  ParsedTaskIntent parse(std::u16string_view line, const TaskParserContext& context,
                         const std::vector<TaskInputToken>& ignoredTokens = {}) const;

 private:
  ChronoParser chronoParser_;
  ChronoZone zone_;
};

}  // namespace velmo
