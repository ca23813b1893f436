// The metadata pickers' per-keystroke work: reading a typed date, the When
// rows, matching 1,000 tags, filtering the Move destinations and replanning a
// repeat; the tag inheritance snapshot rebuilt after a catalog change, and
// the texts of a task's info sheet.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "velmo/pickers/move_picker_rows.h"
#include "velmo/pickers/repeat_draft.h"
#include "velmo/pickers/tags_picker_options.h"
#include "velmo/pickers/task_date_query_parser.h"
#include "velmo/pickers/task_info_formatter.h"
#include "velmo/tasks/domain/tag_inheritance.h"
#include "velmo/pickers/when_menu_entries.h"

namespace {

using namespace std::chrono;
using namespace velmo;

// Every parse, menu, plan and info format below reads this fixed day, so results do not shift with
// the clock of the machine that runs them.
constexpr CalendarDay kToday = 2026y / March / 9;

// BENCHMARK_CAPTURE hands each query in by value, and each iteration parses it against kToday.
// DoNotOptimize keeps the result alive so the parse cannot be dropped.
void BM_DateQueryParse(benchmark::State& state, std::u16string query) {
  for (auto _ : state) benchmark::DoNotOptimize(kTaskDateQueryParser.parse(query, kToday));
}
// Each capture registers one named case, such as BM_DateQueryParse/fri, so every phrase gets its
// own timing row.
BENCHMARK_CAPTURE(BM_DateQueryParse, fri, std::u16string(u"fri"));
BENCHMARK_CAPTURE(BM_DateQueryParse, in_3_days, std::u16string(u"in 3 days"));
BENCHMARK_CAPTURE(BM_DateQueryParse, march_15_2027, std::u16string(u"march 15, 2027"));
BENCHMARK_CAPTURE(BM_DateQueryParse, tomorrow_evening, std::u16string(u"tomorrow evening"));
// Falls through every pattern to the title parser.
BENCHMARK_CAPTURE(BM_DateQueryParse, next_tuesday_at_5pm, std::u16string(u"next tuesday at 5pm"));

// A long run of digits and blanks that every pattern must reject.
void BM_DateQueryParseAdversarial(benchmark::State& state) {
  // The query is built once, outside the timing, by appending "1 " until it reaches the range.
  // Arg(1000) gives 500 pairs (1,000 UTF-16 units) and Arg(4000) gives 2,000 pairs; an odd range
  // would end one unit over.
  std::u16string query;
  while (query.size() < static_cast<std::size_t>(state.range(0))) query += u"1 ";
  for (auto _ : state) benchmark::DoNotOptimize(kTaskDateQueryParser.parse(query, kToday));
  // Passing the length lets Complexity() fit a growth curve over the two sizes. With an input four
  // times longer, a linear parse takes about four times as long and a quadratic one about sixteen.
  state.SetComplexityN(state.range(0));
}
// The name files this case beside the captured phrases under BM_DateQueryParse.
BENCHMARK(BM_DateQueryParseAdversarial)->Name("BM_DateQueryParse/Adversarial")->Arg(1000)->Arg(4000)->Complexity();

void BM_PickerKeystrokeWhen(benchmark::State& state) {
  const std::set<TaskWhenSlot> slots{TaskWhenSlot::morning, TaskWhenSlot::evening};
  for (auto _ : state) {
    // The inputs are built inside the loop, so building them is timed together with the rows.
    benchmark::DoNotOptimize(buildWhenMenuEntries(WhenMenuInputs{false, std::nullopt, u"tomorrow", slots, kToday, "en_US"}));
  }
}
BENCHMARK(BM_PickerKeystrokeWhen)->Name("BM_PickerKeystroke/When/1000");

void BM_PickerKeystrokeTags(benchmark::State& state) {
  std::vector<Tag> tags;
  // Tags are titled "Tag number N" for N up to range minus one. With Arg(1000), the query "number
  // 99" appears as text in the titles of tag 99 and tags 990 to 999.
  for (int index = 0; index < state.range(0); ++index) {
    tags.push_back(Tag{"tag-" + std::to_string(index), "Tag number " + std::to_string(index), {}, {}, {}, "k", true});
  }
  for (auto _ : state) benchmark::DoNotOptimize(tagsPickerOptions(tags, "number 99", true));
}
BENCHMARK(BM_PickerKeystrokeTags)->Name("BM_PickerKeystroke/Tags")->Arg(1000);

void BM_PickerKeystrokeMove(benchmark::State& state) {
  // The list holds 2 fixed rows, 50 areas and 300 projects, each followed by 5 sections: 2 + 50 +
  // 300 × 6 = 1,852 rows. The last field is 0 for top rows, 1 for projects and 2 for sections.
  std::vector<MoveDestinationRow> destinations{{"Inbox", TaskMovementInbox{}, 0}, {"None", TaskMovementNone{}, 0}};
  for (int area = 0; area < 50; ++area) destinations.push_back({"Area " + std::to_string(area), TaskMovementArea{std::to_string(area)}, 0});
  for (int project = 0; project < 300; ++project) {
    const std::string id = std::to_string(project);
    destinations.push_back({"Project " + id, TaskMovementProject{id, std::nullopt}, 1});
    for (int section = 0; section < 5; ++section) {
      destinations.push_back({"Section " + std::to_string(section), TaskMovementProject{id, std::to_string(section)}, 2});
    }
  }
  // "project 29" appears in the titles Project 29 and Project 290 to 299. The section titles never
  // contain it.
  for (auto _ : state) benchmark::DoNotOptimize(filterMoveDestinations(destinations, "project 29"));
}
BENCHMARK(BM_PickerKeystrokeMove)->Name("BM_PickerKeystroke/Move/1000");

void BM_RepeatEditorKeystroke(benchmark::State& state) {
  RepeatDraft draft = RepeatDraft::start(kToday, std::nullopt);
  draft.weekdays = {1, 3, 5};
  std::int64_t interval = 1;
  for (auto _ : state) {
    // The interval starts at 1, so the field reads "3", then "2", then "3" and so on. Each plan
    // therefore sees a different interval from the one before, as a user retyping the number
    // would.
    draft.interval = repeatNumberFieldValue(interval % 2 == 0 ? u"2" : u"3", 1);
    ++interval;
    benchmark::DoNotOptimize(planRepeat(std::nullopt, draft, TaskRecurrenceMode::fixedSchedule, kToday));
  }
}
BENCHMARK(BM_RepeatEditorKeystroke);

// 50 areas (every fifth nested in the one before) and `range` projects, each
// carrying three of 1,000 tags: the snapshot a change of an area or a project
// builds again.
void BM_TagInheritanceSnapshot(benchmark::State& state) {
  std::vector<Tag> tags;
  for (int index = 0; index < 1000; ++index) {
    tags.push_back(Tag{"tag-" + std::to_string(index), "Tag " + std::to_string(index), {}, {}, {}, "k", true});
  }
  // Indices are the seed times 7, 13 and 31, mod 1000. For example, seed 2 picks tags 14, 26 and
  // 62, while seed 0 picks tag 0 three times.
  const auto threeTags = [&](int seed) {
    return std::vector<Tag>{tags[static_cast<std::size_t>(seed * 7 % 1000)], tags[static_cast<std::size_t>(seed * 13 % 1000)],
                            tags[static_cast<std::size_t>(seed * 31 % 1000)]};
  };
  std::vector<Area> areas;
  for (int index = 0; index < 50; ++index) {
    Area::Fields fields{.id = "area-" + std::to_string(index), .title = "Area " + std::to_string(index)};
    // Areas 0, 5, 10 and so on are roots; every other area sits inside the one before. This gives
    // chains of five, such as 4 in 3 in 2 in 1 in 0.
    if (index % 5 != 0) fields.parentAreaId = "area-" + std::to_string(index - 1);
    fields.tags = threeTags(index);
    areas.emplace_back(std::move(fields));
  }
  std::vector<Project> projects;
  for (int index = 0; index < state.range(0); ++index) {
    Project::Fields fields{.id = "project-" + std::to_string(index), .title = "Project " + std::to_string(index),
                           .areaId = "area-" + std::to_string(index % 50)};
    // Project i lives in area i mod 50, and its tags are seeded from i + 50, so they follow a
    // different pattern from the areas' seeds 0 to 49.
    fields.tags = threeTags(index + 50);
    projects.emplace_back(std::move(fields));
  }
  for (auto _ : state) {
    // The snapshot is rebuilt each iteration, so building it is what this case times. With
    // Arg(300), project-299 is the last one and lives in area-49, which sits in 48, 47, 46 and
    // then the root 45.
    TaskRelationshipSnapshot snapshot(areas, projects);
    benchmark::DoNotOptimize(snapshot.inheritedTagsForTaskHome(std::nullopt, "project-299"));
  }
}
BENCHMARK(BM_TagInheritanceSnapshot)->Arg(300);

// Everything the info sheet of a full task formats when it opens: its rows
// and the copied details.
void BM_TaskInfoOpen(benchmark::State& state) {
  Task task;
  task.id = "task";
  task.title = "Book the van";
  task.notes = "Ask for the big one.";
  // createdAt is nine hours into kToday, and updatedAt equals it, so both date-time rows are
  // formatted from the same instant.
  task.createdAt = Instant{sys_days{kToday}} + hours{9};
  task.updatedAt = task.createdAt;
  task.when = TaskWhenDate{kToday, TaskWhenSlot::evening};
  task.deadline = 2026y / March / 30;
  task.recurrenceRule = TaskRecurrenceRule{.frequency = TaskRecurrenceFrequency::weekly, .daysOfWeek = {1, 3}, .startOn = kToday};
  // The checklist gets 20 items, completed where index mod 3 is 0 (0, 3, …, 18): 7 completed out
  // of 20. The task also gets 20 tags.
  for (int index = 0; index < 20; ++index) {
    task.checklistItems.push_back(ChecklistItem{.id = std::to_string(index), .title = "Step", .isCompleted = index % 3 == 0});
    task.tags.push_back("Tag " + std::to_string(index));
  }
  const std::vector<std::string> lineage{"Personal", "Home", "Move flat"};
  // Each formatter's result goes through DoNotOptimize, so none of the eight calls can be dropped.
  // The last call builds the copied details text.
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatTaskInfoDateTime(task.createdAt, kToday, "en_US"));
    benchmark::DoNotOptimize(formatTaskInfoDateTime(task.updatedAt, kToday, "en_US"));
    benchmark::DoNotOptimize(formatTaskInfoWhen(task.when, kToday, false, "en_US"));
    benchmark::DoNotOptimize(formatTaskInfoDeadline(task.deadline, kToday, "en_US"));
    benchmark::DoNotOptimize(formatTaskInfoRecurrence(task.recurrenceRule, "en_US", std::nullopt));
    benchmark::DoNotOptimize(formatTaskInfoChecklist(task.checklistItems));
    benchmark::DoNotOptimize(formatTaskInfoLocation(task, lineage));
    benchmark::DoNotOptimize(buildTaskDetailsCopyText(task, lineage, "en_US", kToday, std::nullopt));
  }
}
BENCHMARK(BM_TaskInfoOpen);

}  // namespace
