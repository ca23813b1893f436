// Parse time of the task-title parser on one typed line, against a context
// of 300 projects, 20 areas, 1,000 tags and 200 sections: typical lines with a
// date, a repeat phrase, two tags and a destination, and adversarial ones.

#include <benchmark/benchmark.h>

#include <string>

#include "velmo/title_parser/task_natural_language_parser.h"

namespace velmo::bench {
namespace {

// Appends the decimal digits of i one by one as UTF-16 units, which is exact because
// std::to_string gives only ASCII digits; numbered(u"tag", 42) gives u"tag42".
std::u16string numbered(std::u16string_view stem, std::size_t i) {
  std::u16string name(stem);
  for (const char c : std::to_string(i)) name += static_cast<char16_t>(c);
  return name;
}

// Keeps the given names at the front and pads with numbered names starting at their count. For
// example, {u"Life", u"Work"} with stem u"Area " and count 20 gives Life, Work, Area 2 … Area 19,
// which is 20 names. A list that already has count names or more comes back unchanged.
std::vector<std::u16string> names(std::vector<std::u16string> given, std::u16string_view stem, std::size_t count) {
  for (std::size_t i = given.size(); i < count; ++i) given.push_back(numbered(stem, i));
  return given;
}

// Built on the first call through a function-local static and shared by every benchmark in the
// file after that.
const TaskParserContext& context() {
  static const TaskParserContext shared = [] {
    TaskParserContext made;
    // Ten hours past UTC midnight of a fixed day. Together with the parser's zero-offset zone,
    // this makes relative phrases such as tmr resolve against the same instant in every run.
    made.referenceTime = Instant{std::chrono::sys_days{std::chrono::year{2026} / 6 / 10}} + std::chrono::hours{10};
    // The given names are the ones the typical lines mention (+c, #a, #b, +Admin, +Home
    // Office/Planning, #finance, #errand). The numbered ones only make the lists as large as the
    // context described above.
    made.activeProjectNames = names({u"Admin", u"Home Office", u"c"}, u"Project ", 300);
    made.activeAreaNames = names({u"Life", u"Work"}, u"Area ", 20);
    made.activeTagNames = names({u"finance", u"errand", u"a", u"b", u"deep work"}, u"tag", 1000);
    made.activeSectionNames = names({u"Planning"}, u"Section ", 200);
    return made;
  }();
  return shared;
}

// The parser is built once, outside the timed loop. SetComplexityN records the line length in
// UTF-16 code units, so the benchmarks marked Complexity() fit their growth against length.
void parse(benchmark::State& state, const std::u16string& line) {
  const TaskNaturalLanguageParser parser(ChronoParser(), ChronoZone::fixed(0));
  std::size_t tokens = 0;
  for (auto _ : state) {
    const ParsedTaskIntent intent = parser.parse(line, context());
    // Keeps the token count of the last parse, which the counters below report.
    tokens = intent.tokens.size();
    benchmark::DoNotOptimize(intent);
  }
  state.counters["length"] = static_cast<double>(line.size());
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

// Concatenates the piece until the line is at least length long, then cuts it to exactly length,
// possibly in the middle of a piece. For example, repeated(u"#t", 5) gives u"#t#t#". A length of 0
// gives an empty line.
std::u16string repeated(std::u16string_view piece, std::size_t length) {
  std::u16string line;
  while (line.size() < length) line += piece;
  line.resize(length);
  return line;
}

// 20, 80 and 200 code units.
void TypicalLine20(benchmark::State& state) { parse(state, u"tmr every day #a #b +c"); }
void TypicalLine80(benchmark::State& state) {
  parse(state, u"Call the bank about the loan tomorrow at 9am every week #finance #errand +Admin");
}
void TypicalLine200(benchmark::State& state) {
  parse(state,
        u"Pick up the signed contract from the notary, scan every page, send copies to Anna and the accountant, "
        u"then file the originals tomorrow at 9am every week #finance #errand +Home Office/Planning ok");
}

// Typical text repeated to the length, for the growth with length.
void TypicalText(benchmark::State& state) {
  parse(state, repeated(u"Call the bank tomorrow at 9am every week #finance #errand +Admin, then ",
                        static_cast<std::size_t>(state.range(0))));
}
void NumberSigns(benchmark::State& state) {
  parse(state, std::u16string(static_cast<std::size_t>(state.range(0)), u'#'));
}
void NumberSignsAndLetters(benchmark::State& state) {
  parse(state, repeated(u"#t", static_cast<std::size_t>(state.range(0))));
}
void Spaces(benchmark::State& state) { parse(state, std::u16string(static_cast<std::size_t>(state.range(0)), u' ')); }
// The piece is 11 units long, so 250 units make 22 whole pieces plus the cut tail u"in Proje".
void InWords(benchmark::State& state) { parse(state, repeated(u"in Project ", static_cast<std::size_t>(state.range(0)))); }

BENCHMARK(TypicalLine20)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypicalLine80)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypicalLine200)->Unit(benchmark::kMicrosecond);
// Complexity() with no argument lets the library pick the best-fitting order from the three
// lengths.
BENCHMARK(TypicalText)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(NumberSigns)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(NumberSignsAndLetters)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(Spaces)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(InWords)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
}  // namespace velmo::bench
