// The metadata pickers' per-keystroke work: reading a typed date, the When
// rows, matching 1,000 tags, filtering the Move destinations and replanning a
// repeat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "velmo/pickers/move_picker_rows.h"
#include "velmo/pickers/repeat_draft.h"
#include "velmo/pickers/tags_picker_options.h"
#include "velmo/pickers/task_date_query_parser.h"
#include "velmo/pickers/when_menu_entries.h"

namespace {

using namespace std::chrono;
using namespace velmo;

constexpr CalendarDay kToday = 2026y / March / 9;

void BM_DateQueryParse(benchmark::State& state, std::u16string query) {
  for (auto _ : state) benchmark::DoNotOptimize(kTaskDateQueryParser.parse(query, kToday));
}
BENCHMARK_CAPTURE(BM_DateQueryParse, fri, std::u16string(u"fri"));
BENCHMARK_CAPTURE(BM_DateQueryParse, in_3_days, std::u16string(u"in 3 days"));
BENCHMARK_CAPTURE(BM_DateQueryParse, march_15_2027, std::u16string(u"march 15, 2027"));
BENCHMARK_CAPTURE(BM_DateQueryParse, tomorrow_evening, std::u16string(u"tomorrow evening"));
// Falls through every pattern to the title parser.
BENCHMARK_CAPTURE(BM_DateQueryParse, next_tuesday_at_5pm, std::u16string(u"next tuesday at 5pm"));

// A long run of digits and blanks that every pattern must reject.
void BM_DateQueryParseAdversarial(benchmark::State& state) {
  std::u16string query;
  while (query.size() < static_cast<std::size_t>(state.range(0))) query += u"1 ";
  for (auto _ : state) benchmark::DoNotOptimize(kTaskDateQueryParser.parse(query, kToday));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DateQueryParseAdversarial)->Name("BM_DateQueryParse/Adversarial")->Arg(1000)->Arg(4000)->Complexity();

void BM_PickerKeystrokeWhen(benchmark::State& state) {
  const std::set<TaskWhenSlot> slots{TaskWhenSlot::morning, TaskWhenSlot::evening};
  for (auto _ : state) {
    benchmark::DoNotOptimize(buildWhenMenuEntries(WhenMenuInputs{false, std::nullopt, u"tomorrow", slots, kToday, "en_US"}));
  }
}
BENCHMARK(BM_PickerKeystrokeWhen)->Name("BM_PickerKeystroke/When/1000");

void BM_PickerKeystrokeTags(benchmark::State& state) {
  std::vector<Tag> tags;
  for (int index = 0; index < state.range(0); ++index) {
    tags.push_back(Tag{"tag-" + std::to_string(index), "Tag number " + std::to_string(index), {}, {}, {}, "k", true});
  }
  for (auto _ : state) benchmark::DoNotOptimize(tagsPickerOptions(tags, "number 99", true));
}
BENCHMARK(BM_PickerKeystrokeTags)->Name("BM_PickerKeystroke/Tags")->Arg(1000);

void BM_PickerKeystrokeMove(benchmark::State& state) {
  std::vector<MoveDestinationRow> destinations{{"Inbox", TaskMovementInbox{}, 0}, {"None", TaskMovementNone{}, 0}};
  for (int area = 0; area < 50; ++area) destinations.push_back({"Area " + std::to_string(area), TaskMovementArea{std::to_string(area)}, 0});
  for (int project = 0; project < 300; ++project) {
    const std::string id = std::to_string(project);
    destinations.push_back({"Project " + id, TaskMovementProject{id, std::nullopt}, 1});
    for (int section = 0; section < 5; ++section) {
      destinations.push_back({"Section " + std::to_string(section), TaskMovementProject{id, std::to_string(section)}, 2});
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(filterMoveDestinations(destinations, "project 29"));
}
BENCHMARK(BM_PickerKeystrokeMove)->Name("BM_PickerKeystroke/Move/1000");

void BM_RepeatEditorKeystroke(benchmark::State& state) {
  RepeatDraft draft = RepeatDraft::start(kToday, std::nullopt);
  draft.weekdays = {1, 3, 5};
  std::int64_t interval = 1;
  for (auto _ : state) {
    draft.interval = repeatNumberFieldValue(interval % 2 == 0 ? u"2" : u"3", 1);
    ++interval;
    benchmark::DoNotOptimize(planRepeat(std::nullopt, draft, TaskRecurrenceMode::fixedSchedule, kToday));
  }
}
BENCHMARK(BM_RepeatEditorKeystroke);

}  // namespace
