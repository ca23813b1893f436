// Parse time of the date parser on one line of text: ordinary task lines of
// growing length and adversarial ones (blanks, digits, long runs of spans).

#include <benchmark/benchmark.h>

#include <string>

#include "velmo/chrono/chrono_parser.h"

namespace velmo::bench {
namespace {

// Task-like words with a date phrase now and then, cut to the length.
std::u16string taskLine(std::size_t length) {
  static const std::u16string words =
      u"Call the dentist about the cleaning tomorrow at 5pm, then send the quarterly report to Anna "
      u"before Friday. Book flights for the conference on March 5 - 7 and renew the passport next week. ";
  std::u16string line;
  while (line.size() < length) line += words;
  line.resize(length);
  return line;
}

std::u16string repeated(std::u16string_view piece, std::size_t length) {
  std::u16string line;
  while (line.size() < length) line += piece;
  line.resize(length);
  return line;
}

void parseLine(benchmark::State& state, const std::u16string& line) {
  const ChronoParser parser;
  const ChronoZone zone = ChronoZone::fixed(60);
  const ChronoDateTime reference{std::chrono::milliseconds{1'704'897'000'000}};
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<ChronoMatch> matches = parser.parse(line, reference, zone);
    found = matches.size();
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(found);
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

void TaskLine(benchmark::State& state) { parseLine(state, taskLine(static_cast<std::size_t>(state.range(0)))); }
void Spaces(benchmark::State& state) { parseLine(state, std::u16string(static_cast<std::size_t>(state.range(0)), u' ')); }
void Digits(benchmark::State& state) { parseLine(state, std::u16string(static_cast<std::size_t>(state.range(0)), u'7')); }
void DaySpans(benchmark::State& state) { parseLine(state, repeated(u"1 day, ", static_cast<std::size_t>(state.range(0)))); }

BENCHMARK(TaskLine)->Arg(50)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(Spaces)->Arg(50)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(Digits)->Arg(50)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(DaySpans)->Arg(50)->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
}  // namespace velmo::bench
