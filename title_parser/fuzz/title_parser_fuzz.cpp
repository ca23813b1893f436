// Parses any line (the bytes read as UTF-16 code units) against a context
// with a project, an area, a section and tags. Nothing may crash, and every
// token must be a span of the line, in order and never overlapping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmo/title_parser/task_natural_language_parser.h"

namespace {

using namespace velmo;

void require(bool condition) {
  if (!condition) std::abort();
}

const TaskParserContext& context() {
  static const TaskParserContext fixed{
      .referenceTime = Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{9}},
      .activeProjectNames = {u"Admin", u"Big Move"},
      .activeAreaNames = {u"Home"},
      .activeTagNames = {u"finance", u"Errand"},
      .activeSectionNames = {u"Later"},
  };
  return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string line(size / 2, u'\0');
  std::memcpy(line.data(), data, line.size() * 2);
  static const TaskNaturalLanguageParser parser;
  const ParsedTaskIntent intent = parser.parse(line, context());
  std::size_t previousEnd = 0;
  for (const TaskInputToken& token : intent.tokens) {
    require(token.start >= previousEnd && token.start <= token.end && token.end <= line.size());
    require(line.compare(token.start, token.end - token.start, token.text) == 0);
    previousEnd = token.end;
  }
  // The stored title is parsed again with its tokens ignored: still no crash.
  (void)parser.parse(intent.title, context(), intent.tokens);
  return 0;
}
